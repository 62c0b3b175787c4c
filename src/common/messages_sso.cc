// Texts of single sign-on.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// CONFIG_SSO_CANCEL takes the program name and then the profile, and the filled text contains a
// command the user can copy: `orvex` and `dev` give `orvex configure sso --cli-profile=dev`.
// CONFIG_NO_SSO_LOGIN_ERROR also names the profile at its start, so it takes three arguments:
// profile, program, profile. The command and its option are plain text, so renaming either means
// editing each row that quotes it, in both columns.
constexpr Text kSsoTexts[] = {
    {"CANCEL_AUTHORIZATION_ERROR", "授权已取消。", "Authorization canceled."},
    {"PROFILE_MODE_WRONG_TIPS", "配置项%s已使用SSO认证模式，是否修改该配置项？(y/N): ",
     "Profile %s already uses the SSO authentication mode. Modify it? (y/N): "},
    {"CONFIG_SSO_CANCEL", "已取消。请执行`%s configure sso --cli-profile=%s`进行SSO登录。",
     "Canceled. Run `%s configure sso --cli-profile=%s` to log in via SSO."},
    {"PROFILE_MODE_WRONG_ERROR", "配置项%s使用%s认证模式，不支持SSO登录。",
     "Profile %s uses %s authentication mode. SSO login not supported."},
    {"CONFIG_SSO_SUCCESS", "SSO登录成功。", "SSO login successful."},
    {"CONFIG_SSO_LOGOUT_SUCCESS", "SSO登出成功。", "SSO logout successful."},
    {"CONFIG_SSO_LOGIN_ERROR", "SSO登录失败，原因：%s", "SSO login failed. Cause: %s"},
    {"CONFIG_SSO_LOGIN_TIPS", "已打开浏览器，请通过SSO登录", "Browser opened. Log in via SSO"},
    {"CONFIG_SSO_LOGIN_LINUX_TIPS", "请通过SSO登录", "Log in via SSO"},
    {"CONFIG_SSO_LOGIN_EXPIRED_ERROR", "SSO登录认证信息已过期，请执行`%s configure sso --cli-profile=%s`重新登录。",
     "SSO login authentication info has expired. Run `%s configure sso --cli-profile=%s` to log in again."},
    {"CONFIG_SSO_LOGIN_FAILED_ERROR", "SSO登录失败。如需使用相同参数重新登录，请执行`%s configure sso --cli-profile=%s`。",
     "SSO login failed. To log in again with the same parameters, run `%s configure sso --cli-profile=%s`."},
    {"CONFIG_SSO_LOGIN_TIMEOUT_ERROR", "登录超时。", "Login timed out."},
    {"CONFIG_NO_SSO_LOGIN_ERROR", "配置项%s中不包含认证信息，请执行`%s configure sso --cli-profile=%s`进行SSO登录。",
     "Profile %s does not contain authentication info. Run `%s configure sso --cli-profile=%s` to log in via "
     "SSO."},
    {"CONFIG_SET_SSO_PARAM_SUCCESS", "配置成功。请执行`%s configure sso --cli-profile=%s`进行SSO登录。",
     "Configured. Run `%s configure sso --cli-profile=%s` to log in via SSO."},
    {"VISIT_BROWSER_TIPS", "请在浏览器中访问此链接进行登录。", "Access this link in your browser for login."},
    {"SSO_START_URL_TIPS", "管理员开通IAM身份中心后生成的用户门户URL。",
     "User portal URL generated after the administrator enables IAM Identity Center."},
    {"SSO_REGION_TIPS", "开通IAM身份中心实例的区域。", "Region where an IAM Identity Center instance is enabled."},
    {"SSO_ACCOUNT_NAME_TIPS", "账号名称。", "Account name."},
    {"SSO_PERMISSION_SET_NAME_TIPS", "权限集名称。", "Permission set name."},
    {"SSO_LOGIN_PARAM_WRONG_ERROR", "SSO登录失败，参数%s的值%s不正确。",
     "SSO login failed. Parameter %s is an incorrect value %s."},
    {"SSO_PARAM_WRONG_ERROR", "配置项%s中，参数%s的值%s不正确。", "In profile %s, parameter %s is an incorrect value %s."},
    {"ACCESS_TOKEN_EXPIRES_AT_WRONG_ERROR",
     "accessTokenResult.expireAt无效，请执行`%s configure sso --cli-profile=%s`重新登录。",
     "accessTokenResult.expireAt is invalid. Run `%s configure sso --cli-profile=%s` to log in again."},
};

}  // namespace

// The rows refer to string literals, which live as long as the process, so a text found by a later
// look-up stays valid without a copy. Rows built from temporary strings would break that.
void ssoDictCN(Catalogue& c) { c.Set(Lang::CN, kSsoTexts); }
// A row added above needs no further step to reach both dictionaries; a new group needs its own
// pair of functions and a call to each.
void ssoDictEN(Catalogue& c) { c.Set(Lang::EN, kSsoTexts); }

}  // namespace orvex::common::msg
