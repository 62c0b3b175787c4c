// Texts of API calls, authentication and transport.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Keys match exactly and an unknown one yields an empty text, so callers have to copy a key as
// spelt here, UNKNOW included. RESPONSE_INFLATED_TOO_LARGE_ERROR takes the ratio and then the size
// as bare numbers: 100 and 64 read "more than 100 times its size as sent and more than 64 MiB".
// The third placeholder of MULTIPLE_VERSION_OPERATION_TIPS stands before the version suffix, so
// the API name is passed a second time there. PARAM_OUT_OF_RANGE_ERROR ends in a placeholder with
// no full stop after it, so the second argument has to bring its own punctuation.
constexpr Text kOpenApiTexts[] = {
    {"AUTH_FAILED_ERROR", "认证失败，原因：%s", "Authentication failed. Cause: %s"},
    {"ACCESS_TARGET_API_FAILED_ERROR", "访问目标API失败，原因：%s", "Failed to access target API. Cause: %s"},
    {"REQUEST_BODY_PARSE_ERROR", "构造请求体失败，原因：%s", "Failed to construct request body. Cause: %s"},
    {"XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR", "构造XML请求体失败，原因：请求体既不是map也不是array。",
     "Failed to construct XML request body. Cause: Body is neither map nor array."},
    {"REQUEST_FORMDATA_PARSE_FAILED_ERROR", "构造formData参数%s失败，原因：%s",
     "Failed to construct formData parameter %s. Cause: %s"},
    {"READ_TIMEOUT_TIPS", "API调用超时，请检查配置项或命令中readTimeout的值。",
     "API calling timed out. Check the value of readTimeout in the profile or command."},
    {"INVALID_REQUEST_PROTOCOL_ERROR", "不支持请求协议%s。", "Request protocol %s is not supported."},
    {"RESPONSE_INFLATED_TOO_LARGE_ERROR", "压缩的响应体解压后超过其传输大小的%s倍及%s MiB，已停止读取。",
     "The compressed response body inflates to more than %s times its size as sent and more than %s MiB. Reading "
     "it was stopped."},
    {"RESPONSE_OUT_OF_MEMORY_ERROR", "内存不足，无法读取响应体。", "Not enough memory to read the response body."},
    {"CONNECT_TIMEOUT_RETRY_ERROR", "连续%s次连接超时（重连次数：%s），请检查网络连通性。",
     "Connection timed out %s consecutive times (reconnection attempts: %s). Check network connectivity."},
    {"CONNECT_TIMEOUT_ERROR", "连接超时，请检查网络连通性。", "Connection timed out. Check network connectivity."},
    {"INCORRECT_FILE_TYPE_ERROR", "%s的文件类型无效，支持的类型：%s。", "The file type of %s is invalid. Supported: %s."},
    {"GET_CURRENT_USER_HOME_ERROR", "获取当前用户的主目录失败，原因：%s",
     "Failed to obtain home directory of current user. Cause: %s"},
    {"SERVICE_RETRY_ERROR", "连续%s次连接超时（重连次数：%s），原因：%s",
     "Connection timed out %s consecutive times (reconnection attempts: %s). Cause: %s"},
    {"PARAM_OUT_OF_RANGE_ERROR", "参数%s的值无效。%s", "The value of parameter %s is invalid. %s"},
    {"GET_OBJ_BY_META_FAILED_ERROR", "构造请求体失败，解析参数%s的%s层级时出现异常，请检查输入参数或清除缓存后重试。",
     "Construct request body failed. An exception occurred when parsing the %s parameter's %s level. Check "
     "the input parameter or clear the cache, and try again."},
    {"MULTIPLE_VERSION_OPERATION_TIPS", "%s是多版本API，默认使用版本（%s）。如需指定其他版本，请将API名称改为“%s/版本号”。",
     "%s is a multi-version API, where the version (%s) is default. To specify another version, change the "
     "API name to '%s/versionNumber'."},
    {"RESPONSE_FAILED_AND_STATUS_CODE_TIPS", "调用失败，状态码：%s。响应体信息过长，详情请查看日志。",
     "Calling failed. Status code: %s. Response body information is too long. For details, see the log."},
    {"EXCHANGE_CURRENT_TOKEN_FAILED_TIPS", "置换当前token失败，将使用原token访问目标API。",
     "Failed to exchange current token. The original token will be used to access the target API."},
    {"GET_PROJECT_ID_FAILED", "获取项目ID失败，原因：%s", "Failed to obtain project ID. Cause: %s"},
    {"GET_PROJECT_ID_FAILED_AND_USE_CURRENT_PROFILE", "获取项目ID失败，将使用当前配置项%s中的项目ID。",
     "Failed to obtain project ID. Use the project ID in current profile %s."},
    {"GET_DOMAIN_ID_FAILED", "获取账号ID失败，原因：%s", "Failed to obtain account ID. Cause: %s"},
    {"GET_DOMAIN_ID_FAILED_AND_USE_CURRENT_PROFILE", "获取账号ID失败，将使用当前配置项%s中的账号ID。",
     "Failed to obtain account ID. Use the account ID in current profile %s."},
    {"GET_QVM_AGENCY_CREDENTIAL_RESPONSE_ERROR", "获取QVM委托凭证失败，原因：%s",
     "Failed to obtain QVM agency credential. Cause: %s"},
    {"GET_QVM_AGENCY_CREDENTIAL_FAILED_ERROR", "获取QVM委托凭证失败。", "Failed to obtain QVM agency credential."},
    {"GET_ASSUME_ROLE_AGENCY_CREDENTIAL_FAILED_ERROR", "获取委托凭证失败。", "Failed to obtain agency credential."},
    {"USER_PASSWORD_ACCESS_FAILED_ERROR", "%s\n请尝试使用AK/SK认证（参见%s）。", "%s\nTry AK/SK authentication. (See %s.)"},
    {"RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS", "下载成功，文件保存在%s。", "Download successful. The file is stored in %s."},
    {"RESPONSE_FILE_NAME_UNKNOW_ERROR", "下载文件失败，原因：文件名不存在。",
     "Failed to download file. Cause: File name does not exist."},
    {"INVALID_REQUEST_HOST_ERROR", "请求地址%s无效。", "Request address %s is invalid."},
};

}  // namespace

// A dictionary keeps the first text set for a key and refuses a later one. A key used here
// therefore has to be absent from the other groups; otherwise the group registered first decides
// which text users see, and the later row has no effect.
void openApiDictCN(Catalogue& c) { c.Set(Lang::CN, kOpenApiTexts); }
// The caller scan in the tests counts placeholders in the English dictionary. When a `%s` is added
// to or dropped from a row, that test reports literal callers that no longer fit, while the
// Chinese column has to be kept at the same count by hand.
void openApiDictEN(Catalogue& c) { c.Set(Lang::EN, kOpenApiTexts); }

}  // namespace orvex::common::msg
