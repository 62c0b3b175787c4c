// Texts of the custom parameters kept in profiles.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Supplies the bilingual rows for custom parameters: flag help, the numbered input prompts,
// confirmations and errors. Two small fillers hand the same table to the catalogue, once per
// language, and the dictionary behind each language picks the Chinese or the English field of a
// row. The rows have static storage, which the dictionaries depend on because they keep pointers
// to the rows instead of copies. The keys share one namespace with those of the other groups, so a
// key added here must not occur in another table.
constexpr Text kCustomTexts[] = {
    {"CUSTOM_PARAM_NAME_IS_NULL_STRING_ERROR", "自定义参数名称不能为空。", "The custom parameter name cannot be empty."},
    {"CONFIG_CUSTOM_FLICT_WITH_OTHER_PARAMS_ERROR", "%s的值为“true”时可设置自定义参数，此时只能同时指定%s。",
     "If the value of %s is 'true', custom parameters can be set, and only %s can be specified at the same "
     "time."},
    {"CUSTOM_MUST_BE_TRUE_WHEN_CUSTOM_KEY_INPUT_ERROR", "命令中包含参数%s时，%s的值必须为“true”。",
     "If the command contains parameter %s, the value of %s must be 'true'."},
    {"CUSTOM_PARAM_FLAG_USAGE_TIPS", "是否配置自定义参数。%s", "Whether to configure custom parameters. %s"},
    {"CUSTOM_PARAM_KEY_USAGE_TIPS", "要删除的自定义参数的名称。", "Name of the custom parameter to delete."},
    {"INPUT_CUSTOM_NAME_TIPS", "1. 请输入自定义参数名称: ", "1. Enter the custom parameter name: "},
    {"WHETHER_ENCRYPT_CUSTOM_VALUE_TIPS", "2. 是否加密存储该自定义参数？(y/N): ",
     "2. Encrypt the custom parameter for storage? (y/N): "},
    {"INPUT_CUSTOM_VALUE_TIPS", "3. 请输入参数值: ", "3. Enter the parameter value: "},
    {"CUSTOM_PARAM_HAS_EXIST_IN_PROFILE_TIPS", "配置项中已存在该参数，是否覆盖？(y/N): ",
     "The parameter already exists in the profile. Overwrite? (y/N): "},
    {"LAST_CUSTOM_PARAM_HAS_SAVED_TIPS", "自定义参数已保存。如需停止设置更多自定义参数，请按`Ctrl+C`。",
     "Custom parameter saved. To stop setting more custom parameters, press `Ctrl+C`."},
    {"CUSTOM_PARAM_NOT_EXIST_IN_PROFILE_ERROR", "配置项%s中不存在自定义参数%s。",
     "Profile %s does not contain the custom parameter %s."},
    {"DELETE_ALL_CUSTOM_PARAM_IN_PROFILE_SUCCESS", "已删除配置项%s中的所有自定义参数。",
     "All custom parameters in profile %s deleted."},
    {"DELETE_SPECIFY_CUSTOM_PARAM_IN_PROFILE_SUCCESS", "已删除配置项%s中的自定义参数%s。",
     "Custom parameter deleted from profile %s: %s."},
    {"PROFILE_VALUE_CAN_NOT_BE_CUSTOM_PARAM_ERROR", "不能使用自定义参数指定配置项。",
     "Custom parameters cannot be used to specify a profile."},
    {"CUSTOM_PARAM_CAN_NOT_FIND_IN_PROFILE_ERROR",
     "配置项%s中不存在%s的值所引用的自定义参数。如需添加自定义参数，请执行`%s configure set --cli-profile=%s "
     "--cli-custom=true`。",
     "Profile %s does not contain the custom parameter used by the value of %s. To add a custom parameter, "
     "run `%s configure set --cli-profile=%s --cli-custom=true`."},
    {"CANCELED_CONFIG_CUSTOM_TIPS", "已取消设置自定义参数。", "Setting custom parameters canceled."},
    {"CAN_NOT_USE_CUSTOM_IN_JSONINPUT_TIPS", "%s文件不支持自定义参数，其中的所有参数将按原样使用，是否继续？(y/N): ",
     "The %s file does not support custom parameters and all of its parameters will be used as is. "
     "Continue? (y/N): "},
    {"ADD_CUSTOM_PARAM_TO_CURRENT_PROFILE_TIPS", "命令中未指定配置项，是否在默认配置项%s中设置自定义参数？(y/N): ",
     "No profile specified in the command. Set the custom parameter in the default profile %s? (y/N): "},
    {"COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR", "交互式模式下不支持该命令。",
     "This command is not supported in the interactive mode."},
    {"CUSTOM_PARAM_PARSE_ERROR", "解析%s的值所引用的自定义参数失败，原因：%s",
     "Failed to parse the custom parameter used as the value of %s. Cause: %s"},
    {"CUSTOM_PARAM_KEY_LEN_ERROR", "自定义参数名称不能超过%s个字符。", "Custom parameter name cannot exceed %s characters."},
    {"CUSTOM_PARAM_KEY_NOT_ALLOW_ERROR", "%s文件不支持自定义参数，请修改该文件。",
     "The %s file does not support custom parameters. Update the file."},
};

}  // namespace

// Passes whole rows, not just the Chinese texts: `Lang::CN` selects the dictionary, which then
// reads `cn` from each row. Running it twice on one catalogue would leave the texts as they are
// but count each key again in `rejected`, since a key that is already set is refused.
void customDictCN(Catalogue& c) { c.Set(Lang::CN, kCustomTexts); }
// Must be run as well as the Chinese filler, because the two dictionaries are filled separately;
// leaving one call out would leave this group's keys unset in that language only.
void customDictEN(Catalogue& c) { c.Set(Lang::EN, kCustomTexts); }

}  // namespace orvex::common::msg
