// Texts of the groups that initMsg sets without a filler of their own:
// agency, completion and interactive mode, privacy titles, log settings,
// certificate verification and privacy agreement, skeletons, templates,
// update and version, and the waiter.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Holds the bilingual rows of several small groups in one table and exposes them as a single
// read-only span. Because there is no filler per language here, the code that takes the span has
// to set it once for Chinese and once for English. The section comments only help the reader: all
// rows end up in the same dictionaries, so their order carries no meaning, but a key must be
// unique across sections and across the other group tables. When a key occurs twice, the text set
// first stays and the later one is counted as rejected.
constexpr Text kDirectTexts[] = {
    // Agency and source profile.
    {"AGENCY_DOMAIN_ID_USAGE_TIPS", "委托方的账号ID，需与cli-agency-name配合使用。",
     "Account ID of delegating party, which must be used with cli-agency-name."},
    {"AGENCY_DOMAIN_NAME_USAGE_TIPS", "委托方的账号名，需与cli-agency-name配合使用。",
     "Account name of delegating party, which must be used with cli-agency-name."},
    {"AGENCY_NAME_USAGE_TIPS", "委托名称，需与cli-agency-domain-id或cli-agency-domain-name配合使用。",
     "Agency name, which must be used with cli-agency-domain-id or cli-agency-domain-name."},
    {"SOURCE_PROFILE_USAGE_TIPS", "存放被委托方认证信息的配置项。",
     "The profile that stores the authentication information of the delegated party."},
    {"SOURCE_PROFILE_CAN_NOT_BE_AGENCY_MODE_ERROR", "源配置项不能使用%s模式，请指定%s以外的配置项作为cli-source-profile。",
     "A source profile cannot use the %s mode. Specify a profile other than %s as cli-source-profile."},
    {"SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", "配置项%s不能作为自身的源配置项（cli-source-profile）。",
     "Profile %s cannot be its own source profile (cli-source-profile)."},
    {"SOURCE_PROFILE_CAN_NOT_SPECIFY_WITH_OTHERS_ERROR",
     "您已指定cli-source-profile作为被委托方的认证信息来源，非配置模式下请勿指定[AKSK|Account|Token]中任何一种的参数。",
     "You have specified cli-source-profile as the authentication information source of the delegated "
     "party. Do not specify parameters for any of [AKSK|Account|Token] in non-configuration mode."},
    {"MODE_NOT_MATCH_OTHER_AUTH_PARAMS_ERROR", "%s认证模式下，参数%s的值必须为%s。",
     "In %s authentication mode, the value of parameter %s must be %s."},
    {"MODE_CANNOT_EXISTS_WITH_ACCOUNT_ERROR", "参数%s与指定的Account类参数冲突。",
     "The parameter %s conflicts with the specified Account parameters."},
    {"PARAM_CANNOT_BE_EMPTY_WHEN_AUTH_MODE_ASSUMED_ERROR", "%s认证模式下，当前配置项%s中不包含参数%s，请指定该参数。",
     "In %s authentication mode, the current profile %s does not contain parameter %s. Specify it."},

    // Auto-completion and interactive mode.
    {"AUTO_COMPLETE_ON_USAGE_TIPS", "开启自动补全。", "Turn on autocomplete."},
    {"AUTO_COMPLETE_Off_USAGE_TIPS", "关闭自动补全。", "Turn off autocomplete."},
    {"GET_BINARY_PATH_ERROR", "可执行文件%s不存在。", "The binary file %s does not exist."},
    {"SET_COMMAND_AUTO_COMPLETE_ERROR", "开启自动补全失败，原因：%s", "Failed to turn on autocomplete. Cause: %s"},
    {"DIS_COMMAND_AUTO_COMPLETE_ERROR", "关闭自动补全失败，原因：%s", "Failed to turn off autocomplete. Cause: %s"},
    {"COMMAND_AUTO_COMPLETE_SETTED_ERROR", "自动补全已开启。", "Autocomplete is already on."},
    {"COMMAND_AUTO_COMPLETE_UNSET_ERROR", "请先执行`%s auto-complete on`开启自动补全。",
     "First run `%s auto-complete on` to turn on autocomplete."},
    {"SET_COMMAND_AUTO_COMPLETE_SUCCESS", "自动补全（仅支持bash）已开启。如未生效，请执行`bash`命令。",
     "Autocomplete (bash only) turned on. If it does not work, run the `bash` command."},
    {"DIS_COMMAND_AUTO_COMPLETE_SUCCESS", "自动补全已关闭。如未生效，请执行`bash`命令。",
     "Autocomplete turned off. If it does not work, run the `bash` command."},
    {"COMMAND_AUTO_COMPLETE_ENV_ERROR", "开启自动补全失败，仅支持bash。",
     "Failed to turn on autocomplete. Only bash is supported."},
    {"AUTO_COMPLETE_HELP_TIPS", "开启或关闭自动补全。", "Turn on or off autocomplete."},
    {"INTERACTIVE_UNKNOWN_ERROR", "未知错误。", "Unknown error."},
    {"INTERACTIVE_UNKNOWN_COMMAND_ERROR", "命令解析失败，原因：%s", "Command parsing failed. Cause: %s"},
    {"INTERACTIVE_NO_TERMINAL_ERROR", "交互式模式需要在终端中运行（%s）。",
     "The interactive mode needs a terminal (%s)."},
    {"INTERACTIVE_QUIT_TIPS", "按`Ctrl+C`开始新的命令行，按`Ctrl+D`退出交互式模式。",
     "Press `Ctrl+C` for new command line. Press `Ctrl+D` to exit interactive mode."},

    // Privacy-statement titles, one per edition family.
    {"PRIVACY_STATEMENT_FOR_DEFAULT_TIPS", "隐私政策声明", "Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_ORVEX_TIPS", "隐私政策声明", "Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_PARTNER1_TIPS", "Lumen Cloud隐私政策声明", "Lumen Cloud Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_PARTNER2_TIPS", "Harbor Cloud隐私政策声明", "Harbor Cloud Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_PARTNER3_TIPS", "Cobalt Cloud隐私政策声明", "Cobalt Cloud Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_PARTNER4_TIPS", "Meadow Cloud隐私政策声明", "Meadow Cloud Privacy Statement"},

    // Log settings and the log file.
    {"SAVE_LOG_CONFIG_ERROR", "保存日志配置失败，原因：%s", "Failed to save the log configuration. Cause: %s"},
    {"WRITE_LOG_TO_FILE_ERROR", "记录日志失败，原因：%s", "Failed to record logs. Cause: %s"},
    {"REMOVE_LOG_TO_FILE_ERROR", "清理日志失败，原因：%s", "Failed to clear logs. Cause: %s"},
    {"PARAM_SHOULD_BE_INT_ERROR", "%s的值无效，请输入大于或等于0的整数。",
     "The value of %s is invalid. Enter an integer greater than or equal to 0."},
    {"LOG_LEVEL_USAGE_TIPS", "日志级别%s。", "Log level %s."},
    {"LOG_MAX_FILE_SIZE_USAGE_TIPS", "单个日志文件的大小上限（MB），取值范围：%s到%s，默认值：%s",
     "Log file size limit (MB). Range: %s to %s. Default: %s"},
    {"LOG_MAX_FILE_NUM_USAGE_TIPS", "可保留的日志文件个数，0表示保留所有日志文件。默认值：%s",
     "Number of log files that can be retained. 0: All log files will be retained. Default: %s"},
    {"LOG_RETENTION_PERIOD_USAGE_TIPS", "日志文件的保留天数，0表示永久保留。",
     "Number of days for retaining log files. 0: Log files will be retained permanently."},
    {"LOG_SHOW_USAGE_TIPS", "列出所有日志参数。", "List all log parameters."},
    {"LOG_SET_USAGE_TIPS", "配置日志参数。", "Configure log parameters."},
    {"LOG_HELP_TIPS", "配置或查询日志参数。", "Configure or query log parameters."},
    {"LOG_CONFIGURATION_NOTEXIST_ERROR",
     "未配置日志参数。默认日志级别为error，单个日志文件为20 MB，保留3个文件。请执行`%s log set`重新设置这些参数。",
     "Log parameters are not configured. The default log level is error, a single log file is 20 MB, and 3 "
     "files are retained. Run `%s log set` to reset these parameters."},
    {"LOG_MAX_FILE_SIZE_TOO_LARGE_ERROR", "日志文件过大，请执行`%s log set --max-file-size=fileSize`将大小调整为1到100 MB。",
     "Log file is too large. Run `%s log set --max-file-size=fileSize` to adjust the size to 1 to 100 MB."},
    {"INPUT_VALID_LOG_LEVEL_ERROR", "%s的值无效，有效值：%s。", "The value of %s is invalid. Valid values: %s."},

    // Skipping certificate verification, privacy agreement, first network use.
    {"ASK_SURE_CONFIG_SKIP_SECURE_VERIFY",
     "使用此配置项调用API时将不校验证书，您的私有数据将暴露在公网中，可能被截获。是否继续且不再显示此提示？(y/N): ",
     "Certificate verification will not be performed during API calling with this profile. Your private "
     "data will be exposed to the public network and may be intercepted. Continue and do not show this "
     "message again? (y/N): "},
    {"ASK_SURE_SKIP_SECURE_VERIFY", "使用`--cli-skip-secure-verify=true`会将您的私有数据暴露在公网中，存在被截获的风险。是否继续？(y/N): ",
     "Using `--cli-skip-secure-verify=true` will expose your private data to the public network and cause "
     "interception risks. Continue? (y/N): "},
    {"CANCELED_SKIP_SECURE_VERIFY", "已取消跳过HTTPS证书校验。", "Skipping HTTPS certificate verification canceled."},
    {"SKIP_SECURE_VERIFY_LOG_FOR_COMMAND", "已跳过HTTPS证书校验。", "HTTPS certificate verification skipped."},
    {"SKIP_SECURE_VERIFY_LOG_WITH_SERVICE_AND_API", "使用此命令调用API时已跳过HTTPS证书校验。服务：%s；API：%s",
     "HTTPS certificate verification skipped during API calling with this command. Service: %s; API: %s"},
    {"SKIP_SECURE_VERIFY_LOG_WITH_SERVICE", "使用此命令调用API时已跳过HTTPS证书校验。服务：%s",
     "HTTPS certificate verification skipped during API calling with this command. Service: %s"},
    {"CLOSE_SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", "已为配置项%s重新开启HTTPS证书校验。",
     "HTTPS certificate verification turned back on for profile %s."},
    {"SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", "使用配置项%s调用API时将跳过HTTPS证书校验。",
     "HTTPS certificate verification will be skipped during API calling with profile %s."},
    {"AGREE_PRIVACY_STATEMENT_TIPS", "您已同意隐私政策声明。", "You have agreed to the privacy statement."},
    {"AGREE_PRIVACY_STATEMENT_CANCELED_TIPS", "您已撤销对隐私政策声明的同意。",
     "You have canceled your consent to the privacy statement."},
    {"FIRST_TIME_NETWORK_PROMPT_TIPS",
     "%s将通过HTTPS连接互联网以管理您的云资源，您的访问日志将由网关及相关服务记录。数据的收集、存储和销毁将遵循《%s》（%s）。\n"
     "同意并继续(y)/不同意并退出(N):",
     "%s will connect to the internet through HTTPS to manage your cloud resources, and your access logs "
     "will be recorded by the gateway and relevant services. Data collection, storage, and destruction will "
     "comply with %s (%s).\nAgree and continue (y)/Disagree and exit (N):"},
    {"CONNECT_NETWORK_TIPS", "您已同意该声明并继续使用%s。", "You agree to the statement and continue to use %s."},
    {"AGREE_PRIVACY_STATEMENT_USAGE_TIPS", "是否同意隐私政策声明。%s", "Whether to agree to the privacy statement. %s"},

    // JSON skeleton.
    {"JSON_SKELETON_USAGE_TIPS", "生成API参数的JSON骨架文件，填写后可通过cli-jsonInput传入。",
     "Generate a JSON skeleton file of the API parameters; fill it in and pass it with cli-jsonInput."},
    {"JSON_SKELETON_NO_PARAM_TIPS", "该API没有参数，不生成骨架文件。", "The API has no parameters. No skeleton is generated."},
    {"JSON_SKELETON_SAVE_SUCCESS", "已生成JSON格式的骨架，路径：%s", "Skeleton generated in JSON format. Path: %s"},
    {"JSON_SKELETON_GENERATE_ERROR", "生成JSON格式的骨架失败，原因：%s", "Generate skeleton in JSON format failed. Cause: %s"},
    {"JSON_SKELETON_PARAM_LEVEL_ERROR", "解析参数%s的%s层级时出现异常，请清除缓存后重试。",
     "An exception occurred when parsing the %s parameter's %s level. Clear the cache and try again."},
    {"JSON_SKELETON_IN_FILE_TIPS",
     "---------------------------------填写完骨架后，请删除此行及以下的参数说明---------------------------------",
     "---------------------------------Delete this line and the following parameter description after "
     "completing the skeleton---------------------------------"},
    {"JSON_SKELETON_SAVE_CANCELED_TIPS", "已取消生成骨架。", "Generating the skeleton canceled."},

    // Templates.
    {"TEMPLATE_HELP_TIPS", "模板管理（列出和下载模板）。", "Template management (listing and downloading templates)."},
    {"TEMPLATE_LIST_USAGE_TIPS", "列出所有模板。", "List all templates."},
    {"TEMPLATE_DOWNLOAD_USAGE_TIPS", "将模板下载到指定目录。", "Download a template to the specified directory."},
    {"TEMPLATE_ID_USAGE_TIPS", "模板ID。", "Template ID."},
    {"TEMPLATE_DOWNLOAD_PATH_USAGE_TIPS", "模板下载目录。", "Template download directory."},
    {"TEMPLATE_LIST_ERROR", "查询模板列表失败，原因：%s", "Failed to query template list. Cause: %s"},
    {"TEMPLATE_LIST_OPENAPI_ERROR", "查询模板列表失败。", "Failed to query template list."},
    {"TEMPLATE_DOWNLOAD_ERROR", "下载模板失败，原因：%s", "Failed to download template. Cause: %s"},
    {"TEMPLATE_DOWNLOAD_PATH_ERROR", "指定的下载目录无效。", "The specified download directory is invalid."},
    {"FILE_DOWNLOAD_INTERACTIVE_TIPS", "目录%s下已存在文件“%s”，是否覆盖？(y/N): ",
     "The %s directory already has file '%s'. Overwrite it? (y/N): "},
    {"TEMPLATE_DOWNLOAD_SUCCESS_TIPS", "模板已下载，文件保存在%s。", "Template downloaded. The file is stored in %s."},
    {"NO_PUBLISHED_TEMPLATE_TIPS", "没有已发布的模板。", "No published template."},
    {"TEMPLATE_NOT_EXIST_ERROR", "模板不存在。", "The template does not exist."},

    // Update and version.
    {"UPDATE_USAGE_TIPS", "将%s升级到最新版本。", "Upgrade %s to the latest version."},
    {"UPDATE_FAILED_ERROR", "升级失败，原因：%s", "Upgrade failed. Cause: %s"},
    {"UPDATE_GET_NEW_VERSION_ERROR", "获取最新版本失败，原因：%s", "Failed to obtain the latest version. Cause: %s"},
    {"UPDATE_GET_SHA_VALUE_ERROR", "升级包完整性校验失败，原因：%s", "Upgrade package failed integrity check. Cause: %s"},
    {"UPDATE_DOWNLOAD_CLI_ERROR", "下载升级包失败，原因：%s", "Failed to download upgrade package. Cause: %s"},
    {"UPDATE_SUCCESS", "升级成功。", "Upgrade successful."},
    {"UPDATE_STATEMENT", "%s将升级到最新版本，是否继续？(y/N): ",
     "%s will be upgraded to the latest version. Continue? (y/N): "},
    {"UPDATE_CANCELED_TIPS", "已取消升级。", "Upgrade canceled."},
    {"VERSION_USAGE_TIPS", "打印当前版本。", "Print current version."},
    {"THE_LATEST_VERSION_TIPS", "当前版本%s已是最新版本。", "The current version %s is the latest."},
    {"THE_CURRENT_VERSION_TIPS", "当前%s版本：%s", "Current %s version: %s"},
    {"CHECK_INTEGRITY_VALUE_TIPS", "升级失败，原因：升级包完整性校验失败。",
     "Upgrade failed. Cause: Package failed integrity check."},
    {"UPDATE_RESPONSE_FAILED_ERROR", "升级包异常。", "Package is abnormal."},
    {"UPDATE_DELETE_OLD_CLI_FAILED", "删除%s失败。", "Delete %s failed."},
    {"UPGRADE_SUCCESS_IN_INTERACTIVE_MODE_TIPS", "当前运行的不是最新版本，请按`Ctrl+D`退出后重新进入交互式模式。",
     "The current version is not the latest. Press `Ctrl+D` to exit and enter interactive mode again."},
    {"CAN_UPDATE_TIPS", "执行`%s update`可将%s升级到最新版本（%s）。",
     "Run `%s update` to upgrade %s to the latest version (%s)."},

    // Waiter.
    {"WAITER_EXPR_ERROR", "将按原样输出结果。", "The result will be output as is."},
    {"PARAM_WAITER_ERROR", "参数cli-waiter中的%s无效。%s", "Invalid %s in parameter cli-waiter. %s"},
    {"PARAM_WAITER_INT_TYPE_ERROR", "必须为整数。", "Must be an integer."},
    {"PARAM_WAITER_STRING_TYPE_ERROR", "必须为字符串。", "Must be a string."},
    {"PARAM_WAITER_UNKNOWN_KEY_ERROR", "参数%s不能包含%s。", "Parameter %s cannot contain %s."},
    {"WAITER_TIMEOUT_ERROR", "结果轮询结束，%s为%s，不是预期的%s。",
     "Result polling ended. %s is %s, not the expected %s."},
    {"WAITER_WAITING_TIPS", "正在轮询结果", "Polling results"},
    {"WAITER_WAITING_SUCCESS", "结果轮询结束，%s为预期的%s。", "Result polling ended. %s is the expected %s."},
    {"PARAM_WAITER_TIPS",
     "轮询API直到响应中的某个字段达到目标值，取值为用双引号括起的JSON，例如：\n"
     R"w(  --cli-waiter="{\"expr\":\"server.status\",\"to\":\"\\\"ACTIVE\\\"\",\"timeout\":300}")w"
     "\n"
     "expr：必选，字符串。指定轮询字段的JMESPath表达式。\n"
     "to：必选，字符串。该字段的目标值（字符串结果需带双引号）。\n"
     "timeout：可选，整数。轮询超时时间（秒），最小值：1，最大值：600，默认值：180。\n"
     "interval：可选，整数。轮询间隔（秒），最小值：2，最大值：10，默认值：5。",
     "Polls the API until a field of the response reaches the target value. The value is JSON enclosed in "
     "double quotes, for example:\n"
     R"w(  --cli-waiter="{\"expr\":\"server.status\",\"to\":\"\\\"ACTIVE\\\"\",\"timeout\":300}")w"
     "\n"
     "expr: required, string. JMESPath expression that names the polled field.\n"
     "to: required, string. Target value of that field (a string result keeps its double quotes).\n"
     "timeout: optional, integer. Polling timeout (s). Min.: 1; max.: 600; default: 180.\n"
     "interval: optional, integer. Polling interval (s). Min.: 2; max.: 10; default: 5."},
};

}  // namespace

// Returns a view of the table, not a copy, so the call costs nothing and cannot fail. The array
// lives until the program ends, which lets dictionaries keep pointers to the rows after the span
// itself is gone. The function is needed because the array sits in an unnamed namespace and cannot
// be reached by name from another source file; the span carries the row count along, so adding a
// row needs no change here.
std::span<const Text> DirectTexts() { return kDirectTexts; }

}  // namespace orvex::common::msg
