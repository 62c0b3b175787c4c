// Texts that describe the options in help pages and completion.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

constexpr Text kUsageTexts[] = {
    {"PROFILE_USAGE_TIPS", "配置项名称。", "Profile name."},
    {"PROFILE_WITH_DEFAULT_USAGE_TIPS", "配置项，不指定时使用默认配置项。",
     "Profile. If not specified, the default one is used."},
    {"MODE_USAGE_TIPS", "认证模式。%s", "Authentication mode. %s"},
    {"DEBUG_USAGE_TIPS", "打印调试信息。", "Print debugging information."},
    {"INTERACTIVE_USAGE_TIPS", "进入交互式模式，根据提示构建命令。",
     "Enter the interactive mode, which prompts you while you build commands."},
    {"REGION_USAGE_TIPS", "区域。", "Region."},
    {"ENDPOINT_USAGE_TIPS", "调用API的终端节点，指定后将替代区域的终端节点。",
     "Endpoint for calling the API. It replaces the endpoints of the region."},
    {"AUTH_TYPE_USAGE_TIPS", "请求的签名方式，取值为derivedSign时使用派生密钥签名。",
     "Signature type of the request. With derivedSign the request is signed with a derived key."},
    {"PARAM_TYPE_NOT_DECLARED_TIPS", "非", "Non-"},
    {"PROJECTID_USAGE_TIPS", "项目ID。", "Project ID."},
    {"PROJECTID_HEADER_USAGE_TIPS", "通过请求头X-Project-Id传递的项目ID。",
     "Project ID sent in the X-Project-Id request header."},
    {"JSONINPUT_USAGE_TIPS", "通过JSON文件传入API参数，取值为该文件的路径。",
     "Path of a JSON file that holds the API parameters."},
    {"HELP_USAGE_TIPS", "显示帮助信息。", "Display help information."},
    {"CONFIG_INIT_USAGE_TIPS", "初始化并添加“default”配置项。", "Initialize and add the 'default' profile."},
    {"CONFIG_SET_USAGE_TIPS", "修改配置项属性或添加新配置项。", "Modify profile attributes or add a new profile."},
    {"CONFIG_LIST_USAGE_TIPS", "列出所有配置项。", "List all profiles."},
    {"CONFIG_TEST_USAGE_TIPS", "检查配置文件格式。", "Check configuration file format."},
    {"CONFIG_CLEAR_USAGE_TIPS", "删除所有配置信息。", "Delete all configuration information."},
    {"CONFIG_SSO_USAGE_TIPS", "SSO登录", "SSO login"},
    {"CONFIG_SHOW_USAGE_TIPS", "查询指定配置项。", "Query specific profile."},
    {"CONFIG_DELETE_USAGE_TIPS", "删除指定配置项。", "Delete specific profile."},
    {"OUTPUT_COLS_USAGE_TIPS", "表格输出时要打印的列，多个列以逗号分隔。",
     "Columns to print in table output, separated by commas."},
    {"OUTPUT_ROWS_USAGE_TIPS", "表格输出时作为行打印的数据层级。", "Data level to print as rows in table output."},
    {"OUTPUT_NUM_USAGE_TIPS", "表格输出时是否打印行号。",
     "Indicates whether to print the row numbers during table output."},
    {"JSON_FILTER_USAGE_TIPS", "用于过滤JSON结果的JMESPath表达式。", "JMESPath expression for filtering the JSON result."},
    {"ACCESSKEY_USAGE_TIPS", "AK/SK模式下必需的访问密钥ID，可执行`%s configure set`进行配置。",
     "Access key ID required for the AK/SK mode. Configure it by running `%s configure set`."},
    {"SECRETKEY_USAGE_TIPS", "AK/SK模式下必需的秘密访问密钥，可执行`%s configure set`进行配置。",
     "Secret access key required for the AK/SK mode. Configure it by running `%s configure set`."},
    {"USERNAME_USAGE_TIPS", "用于密码认证的用户名，需与cli-password和cli-domain配合使用。",
     "User name for password authentication, which must be used with cli-password and cli-domain."},
    {"PASSWORD_USAGE_TIPS", "用户的密码，需与cli-username和cli-domain配合使用。",
     "Password of the user, which must be used with cli-username and cli-domain."},
    {"DOMAIN_USAGE_TIPS", "用户所属的账号名，需与cli-username和cli-password配合使用。",
     "Account name of the user, which must be used with cli-username and cli-password."},
    {"DOMAINID_USAGE_TIPS", "账号ID。", "Account ID."},
    {"LANG_USAGE_TIPS", "语言。%s", "Language. %s"},
    {"SECURITY_TOKEN_USAGE_TIPS", "临时安全凭证，需与临时AK/SK配合使用。",
     "Temporary token, which must be used with temporary AK/SK."},
    {"X_AUTH_TOKEN_USAGE_TIPS", "颁发给IAM用户的访问凭证，承载用户的身份和权限。",
     "Access credential issued to an IAM user as the user's identity and permissions."},
    {"READ_TIMEOUT_USAGE_TIPS", "I/O超时时间（秒），最小值：%s，默认值：%s。", "I/O timeout (s). Min.: %s; default: %s."},
    {"CONNECT_TIMEOUT_USAGE_TIPS", "请求连接超时时间（秒），最小值：%s，默认值：%s。",
     "Request connection timeout (s). Min.: %s; default: %s."},
    {"DRYRUN_USAGE_TIPS", "检查并打印请求，但不发送。", "Check the request and print it without sending it."},
    {"RETRY_COUNT_USAGE_TIPS", "连接尝试次数，最小值：%s，最大值：%s，默认值：%s。",
     "Number of connection attempts. Min.: %s; max.: %s; default: %s."},
    {"SKIP_SECURE_VERIFY_USAGE_TIPS", "是否跳过HTTPS证书校验（不推荐）。%s",
     "Whether to skip HTTPS certificate verification (not recommended). %s"},
    {"SKIP_INVOKE_IN_DRYRUN_MODE_TIPS", "-------- dry-run模式下不执行调用，当前请求如下：--------",
     "-------- The execution is eliminated in dry-run mode. Current request: --------"},
    {"AKSK_OVERWRITE_TIPS", "原有的AK/SK（AK：%s）将被覆盖。", "The original AK/SK (AK: %s) will be overwritten."},
    {"REGION_ID_TIPS", "可调用API的区域。命令中未指定区域时，使用当前配置项中的cli-region。",
     "Region where the API can be called. If no region is specified in the command, cli-region in the "
     "current profile is used."},
    {"PROJECT_ID_TIPS",
     "命令中未指定项目ID时，使用认证信息中指定区域的主项目ID，或当前配置项中的cli-project-id。",
     "If no project ID is specified in the command, either the parent project ID of the specified region "
     "in the authentication information or cli-project-id in the current profile is used."},
    {"OUTPUT_FORMAT_USAGE_TIPS", "响应的输出格式%s。", "Response output format %s."},
    {"QUERY_USAGE_TIPS", "用于过滤响应数据的JMESPath表达式。", "JMESPath for filtering response data."},
    {"OFFLINE_USAGE_TIPS", "是否使用离线模式。%s", "Whether to use offline mode. %s"},
    {"WARNING_USAGE_TIPS", "是否显示告警信息。%s", "Whether to display warnings. %s"},
    {"LOCAL_DEA_USAGE_TIPS", "本地数据加密算法。%s", "Local data cryptographic algorithm. %s"},
    {"AUTH_ENCRYPT_USAGE_TIPS", "配置文件中的认证信息是否加密存储。%s 默认值：%s。",
     "Whether the authentication information in the configuration file is encrypted for storage. %s "
     "default: %s."},
    {"OPERATE_USAGE_TIPS", "操作。%s 默认值：%s", "Operate. %s default: %s"},
};

}  // namespace

void usageDictCN(Catalogue& c) { c.Set(Lang::CN, kUsageTexts); }
void usageDictEN(Catalogue& c) { c.Set(Lang::EN, kUsageTexts); }

}  // namespace orvex::common::msg
