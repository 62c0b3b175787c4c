// Texts of the metadata cache and the offline metadata package.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// Each row holds a key, then the Chinese text, then the English one. All three have the same type,
// so swapping the last two columns compiles and shows users the wrong language. A `%s` is filled
// by position: READ_METADATA_FILE_ERROR takes the file first and the cause second in both
// languages, and a translation has to keep that order. The 5 MB in FILE_OVERSIZE_ERROR is plain
// text, not an argument, so a changed limit means editing both columns.
// OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR takes the program name: `orvex` gives `orvex meta
// download`.
constexpr Text kMetaTexts[] = {
    {"READ_METADATA_FILE_ERROR", "读取元数据缓存文件%s失败，原因：%s", "Failed to read metadata cache file %s. Cause: %s"},
    {"FILE_NOT_EXIST_ERROR", "文件不存在。", "File does not exist."},
    {"FILE_OVERSIZE_ERROR", "文件大小超过5 MB。", "File size exceeds 5 MB."},
    {"SAVE_METADATA_FILE_ERROR", "保存元数据缓存文件%s失败，原因：%s", "Failed to save metadata cache file %s. Cause: %s"},
    {"WRITE_FILE_ERROR", "写入文件%s失败，原因：%s", "Failed to write file %s. Cause: %s"},
    {"CACHE_CLEAR_SUCCESS", "缓存已清除。", "Cache cleared."},
    {"CACHE_CLEAR_HALF_SUCCESS", "缓存已清除，请手动删除上述目录中的文件。",
     "Cache cleared. Manually delete the files in the directories listed above."},
    {"CACHE_FILE_CLEAR_ERROR", "清除缓存目录%s失败，原因：%s", "Failed to clear the cache directory %s. Cause: %s"},
    {"META_USAGE_TIPS", "下载或清除元数据缓存文件。", "Download or clear metadata cache files."},
    {"META_CLEAR_USAGE_TIPS", "清除本地元数据缓存。", "Clear local metadata cache."},
    {"META_DOWNLOAD_USAGE_TIPS", "下载离线元数据包。", "Download offline metadata package."},
    {"OFFLINE_META_PACKAGE_DOWNLOAD_ERROR", "下载离线元数据包失败，原因：%s",
     "Failed to download offline metadata package. Cause: %s"},
    {"OFFLINE_META_PACKAGE_GET_SHA_VALUE_ERROR", "离线元数据包完整性校验失败，原因：%s",
     "Offline metadata package failed integrity check. Cause: %s"},
    {"OFFLINE_META_PACKAGE_CHECK_INTEGRITY_VALUE_ERROR", "离线元数据包完整性校验失败。",
     "Offline metadata package failed integrity check."},
    {"OFFLINE_META_PACKAGE_EXTENSION_ERROR", "离线元数据包异常。", "Offline metadata package is abnormal."},
    {"OFFLINE_META_PACKAGE_DOWNLOAD_SUCCESS", "下载成功。", "Download successful."},
    {"OFFLINE_META_PACKAGE_INTERACTIVE_TIPS", "已有的离线元数据包将被覆盖，是否继续？(y/N):",
     "The existing offline metadata package will be overwritten. Continue? (y/N):"},
    {"OFFLINE_META_PACKAGE_DECOMPRESS_TIPS", "正在解压离线元数据包", "Decompressing the offline metadata package"},
    {"OFFLINE_META_ORIGIN_FILE_NOT_EXIST_TIPS", "离线元数据文件不存在，将下载最新的离线元数据包。",
     "No offline metadata file exists. The latest offline metadata package will be downloaded."},
    {"OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR",
     "离线元数据文件不存在，原因：原始离线元数据包可能已损坏。请执行`%s meta download`重新下载。",
     "No offline metadata file exists. Cause: Original offline metadata package may be damaged. Run `%s "
     "meta download` to download it again."},
    {"READ_OFFLINE_META_ORIGIN_FILE_ERROR", "读取离线元数据文件%s失败，原因：%s",
     "Failed to read offline metadata file %s. Cause: %s"},
};

}  // namespace

// Both functions hand over the same table and differ only in the Lang value, so a row added above
// reaches both languages and neither can gain a key that the other lacks.
void metaDictCN(Catalogue& c) { c.Set(Lang::CN, kMetaTexts); }
void metaDictEN(Catalogue& c) { c.Set(Lang::EN, kMetaTexts); }

}  // namespace orvex::common::msg
