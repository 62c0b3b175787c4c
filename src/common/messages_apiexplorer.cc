// Texts of the metadata service, regions and the error centre.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Keeps the Chinese and the English text of each key side by side in one table and loads it into a
// catalogue through two small functions, one per language. A row is the key, then the Chinese
// text, then the English one. Placeholders are filled strictly in order, so both texts of a row
// need the same number of "%s" for the same arguments in the same sequence:
// API_DETAILS_GET_FAILED_PARAM_POSITION_ERROR takes the parameter first and its location second in
// both. Adding or removing a row also means changing the key list in the catalogue test, which
// compares the sizes.
constexpr Text kApiExplorerTexts[] = {
    {"NO_API_VERSION_ERROR", "该API有多个版本，请指定版本。", "The API has multiple versions. Specify one."},
    {"SERVICE_GET_FAILED_ERROR", "获取服务列表失败，原因：%s", "Failed to obtain service list. Cause: %s"},
    {"API_DETAILS_GET_FAILED_ERROR", "获取API详情失败，原因：%s", "Failed to obtain API details. Cause: %s"},
    {"API_DETAILS_GET_FAILED_EMPTY_KEY_ERROR", "获取API详情失败，原因：响应体中不包含%s。",
     "Failed to obtain API details. Cause: Response body does not contain %s."},
    {"API_DETAILS_GET_FAILED_WRONG_VALUE_ERROR", "获取API详情失败，原因：响应体中%s的值无效。",
     "Failed to obtain API details. Cause: Invalid value of %s in the response body."},
    {"API_DETAILS_GET_FAILED_PARAM_VALUE_MISSING_ERROR", "获取API详情失败，原因：响应体中的参数缺少%s信息。",
     "Failed to obtain API details. Cause: Parameter of response body is missing %s information."},
    {"API_DETAILS_GET_FAILED_PARAM_INVALID_ERROR", "获取API详情失败，原因：响应体中的参数%s缺少名称、类型或位置信息。",
     "Failed to obtain API details. Cause: Parameter %s of response body is missing name, type, or "
     "location information."},
    {"API_DETAILS_GET_FAILED_PARAM_POSITION_ERROR", "获取API详情失败，原因：响应体中参数%s的位置信息%s无效。",
     "Failed to obtain API details. Cause: %s parameter in the response body has invalid location info %s."},
    {"API_DETAILS_GET_FAILED_PARAM_NOT_OBJECT_ERROR",
     "获取API详情失败，原因：响应体中参数additionalProperties的值为“true”，但其类型不是object。",
     "Failed to obtain API details. Cause: The value of parameter additionalProperties in the response "
     "body is 'true' but its type is not object."},
    {"HAS_NO_SERVICE_ERROR", "获取服务列表失败，原因：没有可用的服务。",
     "Failed to obtain service list. Cause: No services available."},
    {"APIS_GET_FAILED_ERROR", "获取API列表失败，原因：%s", "Failed to obtain API list. Cause: %s"},
    {"ENDPOINT_GET_FAILED_ERROR", "获取终端节点列表失败，原因：%s", "Failed to obtain endpoint list. Cause: %s"},
    {"SERVICE_HAS_NO_ENDPOINT_ERROR", "获取终端节点列表失败，原因：没有可用的终端节点。",
     "Failed to obtain endpoint list. Cause: No endpoint available."},
    {"API_INFO_RESPONSE_BODY_EMPTY_ERROR", "响应体为空。", "The response body is empty."},
    {"RESPONSE_EMPTY_ERROR", "响应为空。", "Response is empty."},
    {"READ_RESPONSE_BODY_ERROR", "读取响应体失败，原因：%s", "Failed to read response body. Cause: %s"},
    {"SERVICE_HAS_NO_API_ERROR", "获取API列表失败，原因：没有可用的API。",
     "Failed to obtain API list. Cause: No APIs available."},
    {"READ_RESPONSE_FAILED", "读取响应数据失败，原因：%s", "Failed to read response data. Cause: %s"},
    {"PARSE_RESPONSE_FAILED", "解析响应头失败，将按原样输出响应头：",
     "Failed to parse response header. The header will be output as is:"},
    {"INPUT_VALID_REGION_TIPS", "请指定cli-region。", "Specify cli-region."},
    {"INPUT_VALID_REGION_FAILED", "不支持%s的取值，支持的区域：%s",
     "The value of %s is not supported. Supported regions: %s"},
    {"CURRENT_PROFILE_VALID_REGION_FAILED", "不支持当前配置项中cli-region的取值，支持的区域：%s",
     "The value of cli-region in the current profile is not supported. Supported regions: %s"},
    {"API_ERROR_CENTER_LINK_TIPS", "错误详情请前往API错误中心查看：“%serrorcenter%s”。",
     "For error details, go to the API Error Center at '%serrorcenter%s'."},
    {"ERROR_CENTER_TABLE_PRODUCT_NAME_TIPS", "产品名称", "Product Name"},
    {"ERROR_CENTER_TABLE_ERROR_CODE_TIPS", "错误码", "Error Code"},
    {"ERROR_CENTER_TABLE_ERROR_MESSAGE_TIPS", "错误信息", "Error Message"},
    {"ERROR_CENTER_TABLE_ERROR_DESCRIPTION_TIPS", "描述", "Description"},
    {"ERROR_CENTER_TABLE_ERROR_ACTION_TIPS", "处理措施", "Action"},
    {"GET_SERVER_METADATA_FROM_REMOTE_FAILED_TIPS", "从远端服务器获取服务列表失败，将使用已过期的本地缓存数据。",
     "Failed to obtain service list from remote server. The expired local cached data will be used."},
    {"GET_OPERATION_METADATA_FROM_REMOTE_FAILED_TIPS", "从远端服务器获取API列表失败，将使用已过期的本地缓存数据。",
     "Failed to obtain API list from remote server. The expired local cached data will be used."},
    {"GET_ENDPOINT_METADATA_FROM_REMOTE_FAILED_TIPS", "从远端服务器获取终端节点列表失败，将使用已过期的本地缓存数据。",
     "Failed to obtain endpoint list from remote server. The expired local cached data will be used."},
    {"GET_API_DETAIL_METADATA_FROM_REMOTE_FAILED_TIPS", "从远端服务器获取API详情失败，将使用已过期的本地缓存数据。",
     "Failed to obtain API details from remote server. The expired local cached data will be used."},
    {"ORIGIN_META_FILE_GET_SHA_VALUE_ERROR", "元数据文件完整性校验失败，原因：%s",
     "Metadata file failed integrity check. Cause: %s"},
    {"ORIGIN_META_FILE_CHECK_INTEGRITY_VALUE_ERROR", "元数据完整性校验失败。", "Metadata failed integrity check."},
    {"VERSION_LIST_GET_FAILED_ERROR", "获取版本列表失败，原因：%s", "Failed to obtain version list. Cause: %s"},
    {"SERVICE_HAS_NO_VERSIONS_ERROR", "获取版本列表失败，原因：没有可用的版本。",
     "Failed to obtain version list. Cause: No version available."},
};

}  // namespace

// The table sits in the unnamed namespace and cannot be named from another source file, so this
// function and the next one are its way into a catalogue. The Lang tag is the whole difference
// between the two calls; nothing is filtered here and every row is handed to Set. A catalogue
// needs both calls: with only this one, the keys above would reach Set for Chinese alone, while
// the catalogue test looks up each key in both dictionaries and expects them to have equal sizes.
void apiExplorerDictCN(Catalogue& c) { c.Set(Lang::CN, kApiExplorerTexts); }
// Uses the same rows as the Chinese call, so a key added to the table is offered for both
// languages at once. Long English texts are written as adjacent literals, which the language joins
// with nothing between them, so the blank ending the first piece counts: "name, type, or " and
// "location information." become "name, type, or location information."
void apiExplorerDictEN(Catalogue& c) { c.Set(Lang::EN, kApiExplorerTexts); }

}  // namespace orvex::common::msg
