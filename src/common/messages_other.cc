// Texts of the help layout, confirmations and other common hints.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Some texts need one value more than once, and each occurrence takes its own argument.
// CLI_HELP_TIPS wants program, title, program: `p`, `T`, `p` gives "Run `p --help` for the T
// operation guide. Run `p --interactive` ...". In the two PARAMETER_POSITION texts the first and
// fourth placeholders both stand before "system parameter" and take the same word. The letters
// (a), (b) and (c) there, and y/N in the confirmations, are only text, so they have to agree with
// the code that reads the answer. The 20 MB in UPLOAD_FILE_OVERSIZED_ERROR is likewise fixed
// wording in both columns.
constexpr Text kOtherTexts[] = {
    {"FIND_NO_CLI_ERROR", "获取%s所在目录失败。", "Failed to obtain %s directory."},
    {"OPERATION_HELP_TIPS", "执行`%s %s <operation> --help`查看详情。", "Run `%s %s <operation> --help` for details."},
    {"GET_MORE_INFORMATION_TIPS", "详情请访问“%s”。", "For details, visit '%s'."},
    {"CONFIGURE_INIT_FIRST_TIPS", "如果您是首次使用，请执行`%s configure init`初始化配置。",
     "If this is your first time here, run `%s configure init` to initialize configurations."},
    {"CLI_HELP_TIPS", "执行`%s --help`查看%s的使用指南，执行`%s --interactive`进入交互式模式构建命令。",
     "Run `%s --help` for the %s operation guide. Run `%s --interactive` for the interactive prompt for "
     "building commands."},
    {"SERVICE_HELP_TIPS", "执行`%s %s --help`查看该服务的详情。", "Run `%s %s --help` for details about the service."},
    {"API_HELP_TIPS", "执行`%s %s %s --help`查看该API的详情。", "Run `%s %s %s --help` for details about this API."},
    {"SYSTEM_HELP_TIPS", "执行`%s %s %s --help`查看帮助。", "Run `%s %s %s --help` for help."},
    {"OPERATION_NO_ERROR", "请添加“可用操作”中列出的操作。", "Add an operation listed in 'Available Operations'."},
    {"SERVICE_INVALID_ERROR", "不支持的服务：%s。", "Unsupported service: %s."},
    {"ASSOCIATION_OPERATIONS_TIPS", "您可能想选择以下操作之一：", "You may want to select one of the following operations:"},
    {"CONFIG_SET_FAILED", "配置失败，请重试。", "Configuration failed. Try again."},
    {"USAGE_TIPS", "用法：", "Usage:"},
    {"SIMPLE_TIPS", "示例：", "Sample:"},
    {"OPTIONS_TIPS", "选项：", "Options:"},
    {"COMMON_OPTIONS_TIPS", "通用选项：", "Common options:"},
    {"SYSTEM_COMMAND_TIPS", "系统命令：", "System commands:"},
    {"AVAILABLE_SERVICES_TIPS", "可用服务：", "Available services:"},
    {"PARAMETER_POSITION_CONFIRM_TIPS",
     "目标API中存在与%s系统参数%s同名的参数（位置未知：%s）。请确认该参数是%s系统参数(a)、目标API参数(b)，还是两者皆是(c):",
     "The target API contains a parameter with the same name as the %s system parameter %s (unknown location "
     "%s). Confirm whether this parameter is a %s system parameter (a), a target API parameter (b), or both "
     "(c):"},
    {"PARAMETER_POSITION_WITH_CUSTOMIZE_CONFIRM_TIPS",
     "您可以为目标API定义与%s系统参数%s同名的参数（位置未知：%s）。请确认该参数是%s系统参数(a)、目标API参数(b)，还是两者皆是(c):",
     "You can define a parameter for the target API using the same name as the %s system parameter %s "
     "(unknown location %s). Confirm whether this parameter is a %s system parameter (a), a target API "
     "parameter (b), or both (c):"},
    {"AVOID_INTERACTION_CHANGE_PARAM_TIPS", "如需跳过此确认，请使用%s代替%s。",
     "To skip this confirmation next time, use %s instead of %s."},
    {"AVOID_INTERACTION_ADD_PARAM_TIPS", "如需跳过此确认，请在命令中同时添加%s。",
     "To skip this confirmation next time, also add %s to the command."},
    {"INPUT_RESERVED_PARAM_PRIORITY_TIPS", "命令中同时存在“%s”和“%s”时，将优先把“%s”识别为%s系统参数。",
     "If both '%s' and '%s' exist in the command, '%s' will be preferentially identified as an %s system "
     "parameter."},
    {"JSONINPUT_INVOKE_TIPS", "如需跳过此确认，请通过cli-jsonInput传入API参数，详情请参见“%s”。",
     "To skip this confirmation, pass the API parameters with cli-jsonInput. For details, see '%s'."},
    {"CANCELED_SET_DEFAULT_PROFILE", "已取消修改“default”配置项。", "Modifying the 'default' profile canceled."},
    {"CANCELED_INITIALIZE", "已取消初始化。", "Initialization canceled."},
    {"CANCELED_CLEAR_CONFIGURE", "已取消删除全部配置信息。", "Deleting all configuration information canceled."},
    {"INVALID_PARAMETER", "无效的字符。", "Invalid character."},
    {"ASK_SURE_INITIALIZE", "此操作将删除全部配置信息，是否继续？(y/N): ",
     "This will delete all configuration information. Continue? (y/N): "},
    {"ASK_SURE_CLEAR_CONFIGURE", "是否删除全部配置信息？(y/N): ", "Delete all configuration information? (y/N): "},
    {"NO_CONFIGURE_TO_CLEAR_TIPS", "没有可用的配置文件。", "No configuration file available."},
    {"ASK_SURE_INITIALIZE_TARNWICK", "此操作将删除已有的配置信息（包括“default”配置项），是否继续？(y/N): ",
     "This will delete the existing configuration information (including the 'default' profile). Continue? "
     "(y/N): "},
    {"ASK_SURE_SET_TARNWICK", "是否修改“default”配置项(y/N)？（建议使用其他配置项）: ",
     "Modify the 'default' profile (y/N)? (You are advised to use another profile): "},
    {"GET_CURRENT_FILE_PATH_ERROR", "获取当前目录失败，原因：%s", "Failed to obtain current directory. Cause: %s"},
    {"UPLOAD_FILE_OVERSIZED_ERROR", "使用%s调用API时，请确保输入的文件不超过20 MB。",
     "When the API is called using %s, ensure that the input file does not exceed 20 MB."},
    {"JSONINPUT_FILE_PARSE_ERROR", "参数文件%s中存在无效参数，解析失败。",
     "Failed to parse parameter file %s due to invalid parameters."},
    {"SET_CONFIGURE_CONTENT_PARAM_ERROR", "设置参数%s失败，请重试。", "Failed to set the %s parameter. Try again."},
    {"VLT_HELP_TIPS", "对象存储服务。", "Object Storage Service."},
};

}  // namespace

// A dictionary has room for a limited number of keys. Once it is full, Set returns false for a new
// key and a look-up does not find it. The groups of one language share that room, so a row beyond
// the limit would not stop the program but would show up as an empty text.
void otherDictCN(Catalogue& c) { c.Set(Lang::CN, kOtherTexts); }
// The language is chosen at each look-up from MessageLanguage, not when the texts are registered.
// Both functions therefore have to run whatever language is set at the start; with only one of
// them run, the dictionary of the other language would lack these keys when the setting changes.
void otherDictEN(Catalogue& c) { c.Set(Lang::EN, kOtherTexts); }

}  // namespace orvex::common::msg
