// Opening the verification address of a device sign-in in the user's browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvex::sso {

// True for an absolute "https://" address without blanks or control
// characters: the only kind handed to a browser.
bool IsOpenableUrl(std::string_view url);

// Starts the user's browser on `url` without a shell and without waiting:
// the first entry of $BROWSER (colon-separated list) or, on a graphical
// session, xdg-open, run directly with the address as its one argument.
// False when no browser can be started (no display and no $BROWSER, or the
// program cannot be run).
bool OpenInBrowser(const std::string& url);

// Replaces the opener (tests); an empty function restores OpenInBrowser.
using BrowserOpener = std::function<bool(const std::string& url)>;
void SetBrowserOpenerForTest(BrowserOpener opener);

// Opens `url` and returns the spinner text: CONFIG_SSO_LOGIN_TIPS when the
// browser started; otherwise VISIT_BROWSER_TIPS (warning) and the address
// (note style) are printed and CONFIG_SSO_LOGIN_LINUX_TIPS is returned.
std::string visitBrowser(const std::string& url);

// Collects browsers that exited (they are never waited for).
void ReapBrowserProcesses();

}  // namespace orvex::sso
