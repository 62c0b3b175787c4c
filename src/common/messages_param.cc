// Texts of parameter input and request parameters.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// The backslashes in SPECIAL_QUOTE_ERROR are C++ escapes: `'\\\"'` in the source prints as `'\"'`,
// and `'\\\\\"'` prints as `'\\"'`, the replacement the user is told to type.
// PARAM_OBJECT_FORMAT_TIPS and RESERVED_PARAM_DUPLICATE_ERROR supply the two dashes themselves, so
// that argument is the bare name: `a.b` gives "Format: --a.b=value1 ...".
// PARAM_ITEMS_OUTOFRANGE_ERROR takes the name, the lower and then the upper bound: `ids`, 1 and 10
// give "ids has too many elements. Range: 1 to 10".
constexpr Text kParamTexts[] = {
    {"INVALID_PROFILE_VALUE_ERROR", "%s无效，原因：%s", "Invalid %s. Cause: %s"},
    {"INVALID_AKSK_ERROR", "AK/SK无效，请检查输入参数或配置文件。",
     "Invalid AK/SK. Check the input parameters or configuration file."},
    {"PARAM_UNKNOW_TYPE_ERROR", "不支持%s的值类型。", "Value type of %s is not supported."},
    {"PARAM_JSON_PARSE_FAILED_ERROR", "解析JSON文件构造请求体失败，原因：%s",
     "Failed to parse the JSON file to construct the request body. Cause: %s"},
    {"PARSE_PATH_FAILED_ERROR", "构造请求路径失败，原因：%s", "Failed to construct the request path. Cause: %s"},
    {"PARAM_FORMAT_ERROR", "参数%s的格式必须为“--param=value”。",
     "The %s parameter format must be '--param=value'."},
    {"PARAM_REQUIRED_MISSING_ERROR", "缺少以下必填参数：%s", "The following parameters are required: %s"},
    {"PARAM_REQUIRED_UNVALID_ERROR", "%s的值无效，获取正确的值请参见“%s”。",
     "The value of %s is invalid. To obtain the correct value, see '%s'."},
    {"PARAM_JSONINPUT_FORMAT_ERROR", "%s文件的内容无效，详情请参见“%s”。",
     "The %s file contains invalid content. For details, see '%s'."},
    {"PARAM_INVALID_LENGTH_ERROR", "参数%s的长度不正确。%s", "Parameter %s is the wrong length. %s"},
    {"PARAM_INVALID_ENUM_ERROR", "%s的值必须为%s之一。", "The value of %s must match %s."},
    {"PARAM_INVALID_TYPE_VALUE_ERROR", "%s类型参数%s的值无效。", "The value of %s parameter %s is invalid."},
    {"PARAM_ITEMS_OUTOFRANGE_ERROR", "%s的元素个数过多，取值范围：%s到%s",
     "%s has too many elements. Range: %s to %s"},
    {"PARAM_UNSUPPORT_TYPE_ERROR", "不支持的参数类型：key=%s，type=%s。",
     "Unsupported parameter type: key=%s, type=%s."},
    {"PARAM_ARRAY_INDEX_INVALID_ERROR", "数组参数%s的下标无效。", "The index of array parameter %s is invalid."},
    {"PARAM_ARRAY_INDEX_0_ERROR", "数组参数%s的下标不能为0。", "The index of array parameter %s cannot be 0."},
    {"PARAM_OBJECT_FORMAT_TIPS", "格式：--%s=value1 ...", "Format: --%s=value1 ..."},
    {"PARAM_DUPLICATE_ERROR", "参数重复：%s。", "Duplicate parameter: %s."},
    {"OUTPUT_FORMAT_DUPLICATE_ERROR",
     "参数cli-json-filter不能与cli-output-rows、cli-output-cols或cli-output-num同时使用。",
     "Parameter cli-json-filter cannot be used together with cli-output-rows, cli-output-cols or "
     "cli-output-num."},
    {"RESERVED_PARAM_WITH_CLI_DUPLICATE_ERROR",
     "%s重复。请使用“--cli-jsonInput=jsonFile”方式输入API参数，详情请参见“%s”。",
     "Duplicate %s. Enter the API parameter using '--cli-jsonInput=jsonFile'. For details, see '%s'."},
    {"RESERVED_PARAM_DUPLICATE_ERROR", "%s重复。请使用“--%s”指定%s的系统参数。",
     "Duplicate %s. Use '--%s' to specify the system parameter of %s."},
    {"PARAM_ARRAY_NOCONTINUOUS_ERROR", "数组参数%s的下标必须连续。",
     "Indexes of the array parameter %s must be consecutive."},
    {"PARAM_INVALID_POSITION_ERROR", "%s的位置不正确：%s", "%s is in an incorrect position: %s"},
    {"PARAM_NO_ERROR", "未指定任何参数。", "No parameters are specified."},
    {"PARAM_INVALID_ERROR", "无效的参数：%s", "Invalid parameter: %s"},
    {"BODY_PARTIAL_PARAM_VALUE_INVALID_ERROR", "参数%s的值无效，请求体参数的上级只能取值为[]或{}。",
     "The value of %s is invalid. A parent of body parameters accepts only [] or {}."},
    {"BODY_PARAM_CONFLICT_ERROR", "%s与%s冲突。", "%s conflicts with %s."},
    {"PARAMETER_CONVERSION_ERROR", "转换参数%s失败。", "Failed to convert the %s parameter."},
    {"OPERATION_INVALID_ERROR", "不支持操作%s，请参见下方列出的“可用操作”。",
     "Operation %s is not supported. See the 'Available Operations' listed below."},
    {"OPERATION_INVALID_NOTIP_ERROR", "不支持操作%s。", "Operation %s is not supported."},
    {"OPERATION_NOT_INPUT_ERROR", "请输入操作。", "Enter an operation."},
    {"JSONINPUT_PARAMETERS_PRECEDING_TIPS",
     "%s中传入的path、query、body、formData、header和cookie类API参数优先于命令中传入的参数。",
     "API parameters transferred for the path, query, body, formData, header, and cookies in %s take "
     "precedence over command transfers."},
    {"PARAM_VALUE_IS_EMPTY_ERROR", "参数%s的值为空。", "The parameter %s is empty."},
    {"MORE_THAN_ONE_AUTH_TYPE_ERROR", "命令中只能指定[%s]中一种认证方式的参数。",
     "Specify authentication parameters for only one of [%s] in the command."},
    {"SPECIAL_QUOTE_ERROR", "命令参数的值以'\\\"'结尾时，请替换为'\\\\\"'，以免解析出错。",
     "If the value of a command parameter ends with '\\\"', replace it with '\\\\\"' to avoid parsing "
     "errors."},
};

}  // namespace

// Placeholders are filled from left to right and a text cannot number or reorder them.
// PARAM_INVALID_TYPE_VALUE_ERROR therefore puts the type before the parameter name in both
// columns; a translation that needs the reverse order would show the two values swapped in that
// language.
void paramDictCN(Catalogue& c) { c.Set(Lang::CN, kParamTexts); }
// Too few arguments leave the remaining `%s` visible and surplus ones are dropped, with no error
// in either case. Adding a placeholder to a row therefore means finding each caller of its key and
// moving it to the helper with one more argument, for example from GetMessageWithOneParam to
// GetMessageWithTwoParam.
void paramDictEN(Catalogue& c) { c.Set(Lang::EN, kParamTexts); }

}  // namespace orvex::common::msg
