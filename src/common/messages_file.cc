// Texts of file reading and writing and of downloaded packages.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Supplies the bilingual rows for reading, writing, renaming and downloading files and for
// unpacking compressed packages. Each of the two fillers registers the whole table for one
// language, and the dictionaries keep pointers to these static rows. Some rows are complete
// sentences without markers, such as "Access denied." or "Insufficient disk space.", while others
// end in a "Cause: %s" that takes the reason as its last argument.
constexpr Text kFileTexts[] = {
    {"PARAM_FILE_CANNOT_FIND_ERROR", "请输入文件的完整路径，或将文件移动到当前目录下。",
     "Enter the full file path, or move the file to the current directory."},
    {"FILE_INVALID_NAME_EXTENSION_ERROR", "不支持的文件类型。", "Unsupported file type."},
    {"READ_PARAM_FILE_ERROR", "读取参数%s指定的文件失败，原因：%s",
     "Failed to read the file specified in parameter %s. Cause: %s"},
    {"READ_FILE_ERROR", "读取文件%s失败，原因：%s", "Failed to read file %s. Cause: %s"},
    {"RESPONSE_FILE_DOWNLOAD_FAILED", "下载文件%s失败，原因：%s", "Download file %s failed. Cause: %s"},
    {"RELEASE_FILE_LOCK_ERROR", "释放文件锁失败，原因：%s", "Failed to unlock file. Cause: %s"},
    {"WRITE_CONTENT_TO_FILE_ERROR", "向文件写入内容失败。", "Failed to write content to the file."},
    {"FILE_DOWNLOAD_CANCELED_TIPS", "已取消下载。", "Download canceled."},
    {"UPDATE_COMPRESSED_PKG_TOO_BIG_ERROR", "压缩包过大。", "Compressed package is too large."},
    {"DOWNLOAD_LATEST_PKG_IN_WEB_TIPS", "请从“%s”下载最新版本。", "Download the latest version from '%s'."},
    {"METADATA_COMPRESSED_PKG_TOO_BIG_ERROR", "压缩包过大，请执行`%s update`升级到最新版本后重试。",
     "Compressed package is too large. Run `%s update` to upgrade to the latest version, and try again."},
    {"COMPRESSING_FILE_PATH_INVALID_ERROR", "解压文件路径无效。", "Invalid decompression file path."},
    {"FILE_PATH_INVALID_ERROR", "文件%s的路径无效。", "The path of file %s is invalid."},
    {"UPDATE_COMPRESSED_PKG_TOO_MANY_FILES_ERROR", "解压的文件过多。", "Too many files decompressed."},
    {"FILE_PERMISSION_ERROR", "拒绝访问。", "Access denied."},
    {"NOT_REGULAR_FILE_ERROR", "不是普通文件。", "Not a regular file."},
    {"DIR_NOT_EXIST_ERROR", "文件目录不存在。", "File directory does not exist."},
    {"DIR_NO_SPACE_ERROR", "磁盘空间不足。", "Insufficient disk space."},
    {"FILE_FORMAT_RETRY_ERROR", "格式化文件内容失败，请重试。", "Failed to format the file content. Try again."},
    {"WRITE_FILE_IN_TEMP_PATH_ERROR", "在临时目录中写入文件%s失败，原因：%s",
     "Failed to write file %s in the temporary directory. Cause: %s"},
    {"RENAME_FILE_ERROR", "将文件%s重命名为%s失败，原因：%s", "Failed to rename file %s %s. Cause: %s"},
    {"MAKE_DIR_ERROR", "创建文件夹%s失败，原因：%s", "Create folder %s failed. Cause: %s"},
};

}  // namespace

// The table's size travels in the span made from the array, so new rows are picked up without a
// change here. A key that another group has already set is refused and raises `rejected`.
void fileReadAndWriteDictCN(Catalogue& c) { c.Set(Lang::CN, kFileTexts); }
// Uses the same rows as the Chinese filler, so a new message needs one row and no second
// registration. The order of the two calls does not matter, as they fill separate dictionaries.
void fileReadAndWriteDictEN(Catalogue& c) { c.Set(Lang::EN, kFileTexts); }

}  // namespace orvex::common::msg
