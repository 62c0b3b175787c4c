/*
 * Asks the question in one of two wordings and returns the answer. A failed read returns before
 * the cancel notice, so the notice follows only an answer that was not a yes.
 */
#include "config/skip_verify_prompt.h"

#include "common/console.h"
#include "common/messages.h"
#include "util/files.h"

namespace orvex::config {

common::Result<bool> AskSkpSecureVerify(bool configureWording) {
  common::ConfirmationWithOutLineWrap(
      common::GetMessage(configureWording ? "ASK_SURE_CONFIG_SKIP_SECURE_VERIFY" : "ASK_SURE_SKIP_SECURE_VERIFY"));
  auto yes = util::ReadUserConfirm();
  if (!yes) return common::Fail(yes.error());
  if (!*yes) common::Infoln(common::GetMessage("CANCELED_SKIP_SECURE_VERIFY"));
  return *yes;
}

}  // namespace orvex::config
