/*
 * Makes a random UUID and returns it as text.
 */
#include "storagetool/assist/uuid.h"

#include <uuid/uuid.h>

namespace orvex::storagetool::assist {

std::string NewUuid() {
  uuid_t id;
  uuid_generate_random(id);
  // Room for 36 characters and the terminating null.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace orvex::storagetool::assist
