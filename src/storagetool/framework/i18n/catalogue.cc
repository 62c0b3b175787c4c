/*
 * Looks up the Chinese text for an English one. The English wording itself is the key, so a key
 * has to match what the caller passes character for character, including case, colons and full
 * stops; changing a message at its source without changing it here loses the translation. The
 * groups above the lookup, together with the command option texts declared in another header, are
 * merged into one map on first use. ChineseText then searches that map and returns null for text
 * it does not know.
 */
#include "storagetool/framework/i18n/catalogue.h"
#include "storagetool/framework/i18n/catalogue_groups.h"

#include <map>
#include <utility>

namespace orvex::storagetool::framework::i18n {
namespace {

using Entry = std::pair<const char*, const char*>;

// Titles and options shared by every help page.
constexpr Entry kCommon[] = {
    {"Usage:", "用法："},
    {"You can use \"vltutil help command\" to view the specific help of each command",
     "您可以使用 \"vltutil help command\" 查看每个命令的详细帮助信息"},
    {"Basic commands:", "基本命令："},
    {"Other commands:", "辅助命令："},
    {"Syntax:", "语法："},
    {"Summary:", "摘要："},
    {"Syntax 1:", "语法一："},
    {"Syntax 2:", "语法二："},
    {"Syntax 3:", "语法三："},
    {"Syntax 4:", "语法四："},
    {"Syntax 5:", "语法五："},
    {"Syntax 6:", "语法六："},
    {"Syntax 7:", "语法七："},
    {"Syntax 8:", "语法八："},
    {"Syntax 9:", "语法九："},
    {"Syntax 10:", "语法十："},
    {"Options:", "选项："},
    {"force to generate the record files", "强制生成结果清单文件"},
    {"the path to the custom config file when running this command", "运行当前命令时的自定义配置文件路径"},
    {"bucket custom domain name", "桶的自定义域名"},
    {"proxy URL", "代理地址"},
    {"no proxy URL", "不使用代理的地址"},
    {"request payer,possible values are [requester]", "请求者付费,支持的值: [requester]"},
};

// The commands' one-line descriptions, as the usage page lists them.
constexpr Entry kDescriptions[] = {
    {"abort multipart uploads", "删除分段上传任务"},
    {"archive log files to local file system or VLT", "归档日志文件至本地文件系统或VLT"},
    {"set bucket or object properties", "设置桶或对象的属性"},
    {"delete part records", "删除分段记录"},
    {"update the configuration file", "更新配置文件"},
    {"view command help information", "查看命令帮助信息"},
    {"list buckets or objects/multipart uploads in a bucket", "列举桶或桶内对象/分段上传任务"},
    {"create a bucket with the specified parameters", "按照用户指定的参数创建桶"},
    {"restore objects in a bucket to be readable", "恢复桶内的归档存储对象"},
    {"delete a bucket or objects in a bucket", "删除桶或桶内对象"},
    {"show the properties of a bucket or an object", "查询桶或对象的属性"},
    {"upload, download or copy objects", "上传、下载或复制对象"},
    {"move objects", "移动对象"},
    {"synchronize objects from the source to the destination", "从源端向目的端增量同步对象"},
    {"show version", "查看版本号"},
    {"create folder(s) in a specified bucket or in the local file system", "在指定桶或本地文件系统中创建文件夹"},
    {"generate the download url(s) for the objects in a specified bucket", "生成指定桶内对象的下载链接"},
    {"list objects using authorization code and access code", "通过授权码和提取码列举对象"},
    {"download objects using authorization code and access code", "通过授权码和提取码下载对象"},
    {"create authorization code for sharing", "创建分享授权码"},
    {"view the content of a text object in a bucket", "查看桶内文本对象的内容"},
    {"caculate the md5 or crc64 hash code of a local file", "计算本地文件的md5或crc64值"},
    {"download an object directly using the specified resource url", "通过指定的资源链接直接下载对象"},
    {"get, put or delete bucket policy", "获取,设置或者删除桶策略"},
    {"check and update to latest version", "检查并更新至最新版本"},
    {"checks the objects in the source and destination match.", "检查源端和目的端的对象是否一致"},
    {"checks that the objects in the source and destination match", "检查源端和目的端的对象是否一致"},
    {"get, put or delete bucket website configuration", "获取、设置或删除桶的静态网站托管配置"},
    {"set, get, or delete the customDomain configuration of a bucket", "设置、获取或删除桶的自定义域名配置"},
    {"set, get, or delete the mirrorBackToSource rule of a bucket", "设置、获取或删除桶的镜像回源规则"},
    {"set, get, or delete the tagging of a bucket", "设置、获取或删除桶的标签"},
    {"set, get, delete, batch-set or batch-delete the tagging of an object", "设置、获取、删除、批量设置或批量删除对象的标签"},
    {"get, put or delete bucket encryption configuration", "获取、设置或删除桶的加密配置"},
    {"get, put or delete bucket cors configuration", "获取、设置或删除桶的跨域资源共享配置"},
    {"Set the public-access-block of a bucket.", "设置桶的公共访问阻止配置。"},
    {"Get the public-access-block of a bucket.", "获取桶的公共访问阻止配置。"},
    {"Delete the public-access-block of a bucket.", "删除桶的公共访问阻止配置。"},
    {"Get the bucket policy public status.", "获取桶策略的公共状态。"},
    {"Get the bucket public status.", "获取桶的公共状态。"},
};

// Help pages of the framework's own commands.
constexpr Entry kFrameworkPages[] = {
    {"update the configuration file through interactive mode", "通过交互模式更新配置文件"},
    {"endpoint", "配置文件中的endpoint/endpointCrr"},
    {"access key ID", "配置文件中的ak/akCrr"},
    {"security key ID", "配置文件中的sk/skCrr"},
    {"security token", "配置文件中的token/tokenCrr"},
    {"update the configuration file for crr", "更新配置文件中的crr相关配置"},
    {"view the commands supported by this tool or the help information of a specific command",
     "查看本工具支持的命令或某个命令的帮助信息"},
    {"show the version of this tool", "查看本工具的版本号"},
    {"force mode", "强制操作,不进行询问提示"},
    {"the max retry times when enter an error,default value is 3, possible values are [1,10]",
     "出错时的最大重试次数，默认为3，取值范围[1,10]"},
};

// Refusals of the tool's own files that another user could change; "%s"
// stands for the path (and its mode), filled in order.
constexpr Entry kOwnFiles[] = {
    {"The configuration file [%s] belongs to another user and is not used. Remove it, or have it made yours and "
     "run `chmod 600 %s`.",
     "配置文件[%s]属于其他用户，不会被使用。请删除该文件，或将其归属改为当前用户后执行`chmod 600 %s`。"},
    {"Other users may write to the configuration file [%s] (mode %s), so it is not used. Run `chmod 600 %s`.",
     "其他用户可以写入配置文件[%s]（权限%s），该文件不会被使用。请执行`chmod 600 %s`。"},
    {"The folder [%s] belongs to another user and is not used. Remove it, or have it made yours and run `chmod "
     "700 %s`.",
     "文件夹[%s]属于其他用户，不会被使用。请删除该文件夹，或将其归属改为当前用户后执行`chmod 700 %s`。"},
    {"Other users may write to the folder [%s] (mode %s), so it is not used. Run `chmod 700 %s`.",
     "其他用户可以写入文件夹[%s]（权限%s），该文件夹不会被使用。请执行`chmod 700 %s`。"},
};

// Since all groups share one map, a key has one translation for the whole tool. A short key such
// as "endpoint" therefore means the same on whatever page it is looked up, and a text that needs
// two translations needs two different English wordings.
const std::map<std::string, std::string, std::less<>>& Catalogue() {
  // The initializer runs once, on the first call, and C++ makes other threads wait for it to
  // finish. Later calls only read the map, so lookups need no lock.
  static const auto* table = [] {
    // Allocated and never deleted, so the map outlives static destruction and pointers from
    // ChineseText stay good even in code that runs while the process exits.
    auto* m = new std::map<std::string, std::string, std::less<>>;
    // Takes its argument as auto because the groups are arrays of different lengths, hence of
    // different types.
    auto add = [&](const auto& entries) {
      // Assigns rather than inserts, so when a key occurs twice the entry added last wins,
      // silently.
      for (const auto& [key, text] : entries) (*m)[key] = text;
    };
    // The order matters only for keys found in more than one group: a later group replaces the
    // text of an earlier one, and the command option texts, added last, override all the others.
    add(kCommon);
    add(kDescriptions);
    add(kFrameworkPages);
    add(kOwnFiles);
    add(CommandOptionTexts());
    return m;
  }();
  return *table;
}

}  // namespace

// Returns the text with its placeholders unfilled. Where a message has several "%s", the
// translation must keep their number and order: the refusal of a configuration file that others
// may write to takes path, mode and path, in both languages.
const std::string* ChineseText(std::string_view key) {
  const auto& table = Catalogue();
  // Searches with the string_view directly, which the transparent comparator allows, so a lookup
  // makes no temporary string.
  auto it = table.find(key);
  // Null tells an unknown key apart from one whose translation is empty. The pointer leads into
  // the shared map, so the caller does not own it.
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace orvex::storagetool::framework::i18n
