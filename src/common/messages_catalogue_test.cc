// The catalogue's contract: its key set with each key's placeholder count, and
// the English texts whose wording other code and users depend on.
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/messages_groups.h"
#include "common/run_flags.h"

namespace orvex::common {
namespace {

// Checks the filled catalogue against lists written out by hand. The key list pairs each key with
// its placeholder count, and the first test uses it to prove that both dictionaries hold exactly
// those keys with well-formed texts. Two small scanners count "%s" and look for any other use of
// "%". The remaining tests compare the languages with each other, or compare single texts with
// quoted wording. The tests read the catalogue that msg::Messages() returns and change nothing in
// it, so they can run in any order.
struct KeyArity {
  // Keep the spelling exactly as the catalogue has it, odd ones such as
  // AUTO_COMPLETE_Off_USAGE_TIPS included. The view points at a string literal, which lives for
  // the whole run, so it can be put in a set or printed in a failure message without a copy.
  std::string_view key;
  // One number serves both languages, so a translation may not add or drop an argument. It also
  // tells which lookup helper fits: 0 goes with GetMessage and 2 with GetMessageWithTwoParam. The
  // list goes up to 4, which is also the widest helper in the header, so a text with five
  // placeholders would need a new helper or a direct call of FillPlaceholders.
  int placeholders;
};

// Every key with the number of "%s" its callers fill.
constexpr KeyArity kKeys[] = {
    {"INVALID_PROFILE_VALUE_ERROR", 2}, {"INVALID_AKSK_ERROR", 0}, {"PARAM_UNKNOW_TYPE_ERROR", 1},
    {"PARAM_JSON_PARSE_FAILED_ERROR", 1}, {"PARSE_PATH_FAILED_ERROR", 1}, {"PARAM_FORMAT_ERROR", 1},
    {"PARAM_REQUIRED_MISSING_ERROR", 1}, {"PARAM_REQUIRED_UNVALID_ERROR", 2},
    {"PARAM_JSONINPUT_FORMAT_ERROR", 2}, {"PARAM_INVALID_LENGTH_ERROR", 2}, {"PARAM_INVALID_ENUM_ERROR", 2},
    {"PARAM_INVALID_TYPE_VALUE_ERROR", 2}, {"PARAM_ITEMS_OUTOFRANGE_ERROR", 3},
    {"PARAM_UNSUPPORT_TYPE_ERROR", 2}, {"PARAM_ARRAY_INDEX_INVALID_ERROR", 1},
    {"PARAM_ARRAY_INDEX_0_ERROR", 1}, {"PARAM_OBJECT_FORMAT_TIPS", 1}, {"PARAM_DUPLICATE_ERROR", 1},
    {"OUTPUT_FORMAT_DUPLICATE_ERROR", 0}, {"RESERVED_PARAM_WITH_CLI_DUPLICATE_ERROR", 2},
    {"RESERVED_PARAM_DUPLICATE_ERROR", 3}, {"PARAM_ARRAY_NOCONTINUOUS_ERROR", 1},
    {"PARAM_INVALID_POSITION_ERROR", 2}, {"PARAM_NO_ERROR", 0}, {"PARAM_INVALID_ERROR", 1},
    {"BODY_PARTIAL_PARAM_VALUE_INVALID_ERROR", 1}, {"BODY_PARAM_CONFLICT_ERROR", 2},
    {"PARAMETER_CONVERSION_ERROR", 1}, {"OPERATION_INVALID_ERROR", 1}, {"OPERATION_INVALID_NOTIP_ERROR", 1},
    {"OPERATION_NOT_INPUT_ERROR", 0}, {"JSONINPUT_PARAMETERS_PRECEDING_TIPS", 1},
    {"PARAM_VALUE_IS_EMPTY_ERROR", 1}, {"MORE_THAN_ONE_AUTH_TYPE_ERROR", 1}, {"SPECIAL_QUOTE_ERROR", 0},
    {"OUTPUT_UNKNOW_ERROR", 1}, {"OUTPUT_KNOWN_ERROR", 2}, {"OUTPUT_CHANGE_TERMINAL_ERROR", 0},
    {"PARAM_MISSING_ERROR", 1}, {"TOO_MANY_COLUMNS_TO_DISPLAY_ERROR", 0}, {"GET_TABLE_COLS_WIDE_ERROR", 0},
    {"GET_TABLE_COLS_CONTENT_ERROR", 0}, {"OUTPUT_ROWS_PARAM_INCORRECT_ERROR", 2},
    {"OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", 2}, {"UNSUPPORTED_PRINT_ERROR", 1},
    {"UNSUPPORTED_PRINT_FORMAT_ERROR", 1}, {"NOT_SPECIFY_COLUMN_FIELD_ERROR", 0},
    {"NOT_ROOT_ELEMENT_ERROR", 1}, {"ROWS_PARAM_OUT_RANGE_ERROR", 4}, {"OUTPUT_ROWS_EXPRESSION_ERROR", 2},
    {"TABLE_OUTPUT_NOT_SLICE_ERROR", 0}, {"PARAM_INVALID_VALUE_ERROR", 1}, {"ROWS_PARAM_INDEX_ERROR", 3},
    {"OUTPUT_ROWS_SYNTAX_ERROR", 1}, {"OUTPUT_PARAM_INVALID_ERROR", 2}, {"OUTPUT_ROWS_CN_COLON_ERROR", 1},
    {"OUTPUT_ROWS_BRACKET_ERROR", 1}, {"OUTPUT_ROWS_BRACKET_MISSING_ERROR", 1},
    {"OLD_INPUT_ROWS_SYNTAX_ERROR", 1}, {"ROOT_ELEMENT_EXPLAIN_ERROR", 0}, {"NUM_ONLY_IN_TABLE_ERROR", 0},
    {"CLI_OUTPUT_FIRST_TIPS", 1}, {"EMPTY_DATA_TO_PRINT_ERROR", 0}, {"REQUEST_DIAGNOSIS_TIPS", 0},
    {"JSON_OR_XML_PARSE_FAIL_PRINT_ERROR", 2}, {"JSON_TOO_LARGE_TO_INDENT_TIPS", 1},
    {"OUTPUT_OUT_OF_MEMORY_ERROR", 0}, {"JSON_JMESPATH_QUERY_PRINT_ERROR", 1},
    {"CONFIG_SET_SUCCESS", 0}, {"CONFIG_PROFILE_NOT_EXIST_ERROR", 1},
    {"CONFIG_CONFIGURATION_INIT_ERROR", 1}, {"CONFIG_CURRENT_PROFILE_NO_SET_ERROR", 1},
    {"CONFIG_DEFAULT_PROFILE_NO_EXIST_ERROR", 2}, {"CONFIG_NOT_EXIST_ERROR", 1},
    {"CONFIG_PROFILES_NOT_EXIST_ERROR", 1}, {"CONFIG_PARAM_MUST_COMBINE_ERROR", 1},
    {"CONFIG_AKSK_GLOBAL_MUST_ERROR", 1}, {"CONFIG_INIT_SUCCESS", 0},
    {"CONFIG_AKSK_OR_TOKEN_MUST_ERROR", 1}, {"CONFIG_ENUM_UNSUPPORT_ERROR", 2},
    {"CONFIG_PROPERTY_VALUE_UNSUPPORT_ERROR", 4}, {"CONFIG_DEA_VALUE_UNSUPPORT_ERROR", 1},
    {"CONFIG_SPECIFIED_PROFILE_DELETE_SUCCESS", 2}, {"CONFIG_PROFILE_DELETE_SUCCESS", 1},
    {"CONFIGURE_DELETE_SUCCESS", 0}, {"CONFIG_HELP_TIPS", 0}, {"CONFIG_PROFILE_INVALID_ERROR", 3},
    {"PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", 2}, {"SPECIFIED_PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", 3},
    {"CONFIGURE_PARAM_ERROR", 2}, {"CONFIG_DIR_OWNER_ERROR", 2}, {"CONFIG_DIR_MODE_ERROR", 3},
    {"NOT_REGULAR_FILE_ERROR", 0}, {"CONFIGURE_INIT_TIPS", 1}, {"CONFIG_TEST_SUCCESS", 0},
    {"CONFIG_NOT_AKSK_DOMAINID_ERROR", 2}, {"DELETE_DEFAULT_PROFILE_IN_TARNWICK_TIPS", 0},
    {"CANCELED_DELETE_DEFAULT_PROFILE", 0}, {"DIFFERENT_VALUE_IN_TWO_TIMES_ERROR", 0},
    {"CONFIG_READ_FILE_ERROR", 1}, {"CONFIG_SAVE_FILE_ERROR", 1}, {"CONFIG_CLEAR_ERROR", 1},
    {"CONFIG_CLEAR_FINISH_TIPS", 0}, {"CONFIG_CLEAR_FINISH_RETRY_TIPS", 0}, {"LOG_CONFIG_READ_ERROR", 1},
    {"CONFIG_DELETE_OLD_COMPONENT_FILE_ERROR", 2}, {"CONFIG_CREATE_COMPONENT_FILE_RETRY_ERROR", 0},
    {"CONFIG_UPDATE_RETRY_ERROR", 0}, {"CONFIG_PARSE_ERROR", 1}, {"CONFIG_DESTROYED_ERROR", 1},
    {"CONFIG_TAMPER_ERROR", 1}, {"CONFIG_FORMAT_DESTROYED_ERROR", 1},
    {"WRITE_FOLDER_IN_ROOT_PATH_ERROR", 2}, {"READ_FOLDER_IN_ROOT_PATH_ERROR", 2}, {"DELETE_FILE_ERROR", 2},
    {"DELETE_FOLDER_IN_ROOT_PATH_ERROR", 2}, {"AGENCY_PARAM_MISSED_ERROR", 1},
    {"READ_METADATA_FILE_ERROR", 2}, {"FILE_NOT_EXIST_ERROR", 0}, {"FILE_OVERSIZE_ERROR", 0},
    {"SAVE_METADATA_FILE_ERROR", 2}, {"WRITE_FILE_ERROR", 2}, {"CACHE_CLEAR_SUCCESS", 0},
    {"CACHE_CLEAR_HALF_SUCCESS", 0}, {"CACHE_FILE_CLEAR_ERROR", 2}, {"META_USAGE_TIPS", 0},
    {"META_CLEAR_USAGE_TIPS", 0}, {"META_DOWNLOAD_USAGE_TIPS", 0},
    {"OFFLINE_META_PACKAGE_DOWNLOAD_ERROR", 1}, {"OFFLINE_META_PACKAGE_GET_SHA_VALUE_ERROR", 1},
    {"OFFLINE_META_PACKAGE_CHECK_INTEGRITY_VALUE_ERROR", 0}, {"OFFLINE_META_PACKAGE_EXTENSION_ERROR", 0},
    {"OFFLINE_META_PACKAGE_DOWNLOAD_SUCCESS", 0}, {"OFFLINE_META_PACKAGE_INTERACTIVE_TIPS", 0},
    {"OFFLINE_META_PACKAGE_DECOMPRESS_TIPS", 0}, {"OFFLINE_META_ORIGIN_FILE_NOT_EXIST_TIPS", 0},
    {"OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR", 1}, {"READ_OFFLINE_META_ORIGIN_FILE_ERROR", 2},
    {"PARAM_FILE_CANNOT_FIND_ERROR", 0}, {"FILE_INVALID_NAME_EXTENSION_ERROR", 0},
    {"READ_PARAM_FILE_ERROR", 2}, {"READ_FILE_ERROR", 2}, {"RESPONSE_FILE_DOWNLOAD_FAILED", 2},
    {"RELEASE_FILE_LOCK_ERROR", 1}, {"WRITE_CONTENT_TO_FILE_ERROR", 0}, {"FILE_DOWNLOAD_CANCELED_TIPS", 0},
    {"UPDATE_COMPRESSED_PKG_TOO_BIG_ERROR", 0}, {"DOWNLOAD_LATEST_PKG_IN_WEB_TIPS", 1},
    {"METADATA_COMPRESSED_PKG_TOO_BIG_ERROR", 1}, {"COMPRESSING_FILE_PATH_INVALID_ERROR", 0},
    {"FILE_PATH_INVALID_ERROR", 1}, {"UPDATE_COMPRESSED_PKG_TOO_MANY_FILES_ERROR", 0},
    {"FILE_PERMISSION_ERROR", 0}, {"DIR_NOT_EXIST_ERROR", 0}, {"DIR_NO_SPACE_ERROR", 0},
    {"FILE_FORMAT_RETRY_ERROR", 0}, {"WRITE_FILE_IN_TEMP_PATH_ERROR", 2}, {"RENAME_FILE_ERROR", 3},
    {"MAKE_DIR_ERROR", 2}, {"PROFILE_USAGE_TIPS", 0}, {"PROFILE_WITH_DEFAULT_USAGE_TIPS", 0},
    {"MODE_USAGE_TIPS", 1}, {"DEBUG_USAGE_TIPS", 0}, {"INTERACTIVE_USAGE_TIPS", 0},
    {"REGION_USAGE_TIPS", 0}, {"ENDPOINT_USAGE_TIPS", 0}, {"AUTH_TYPE_USAGE_TIPS", 0},
    {"PARAM_TYPE_NOT_DECLARED_TIPS", 0}, {"PROJECTID_USAGE_TIPS", 0}, {"PROJECTID_HEADER_USAGE_TIPS", 0},
    {"JSONINPUT_USAGE_TIPS", 0}, {"HELP_USAGE_TIPS", 0}, {"CONFIG_INIT_USAGE_TIPS", 0},
    {"CONFIG_SET_USAGE_TIPS", 0}, {"CONFIG_LIST_USAGE_TIPS", 0}, {"CONFIG_TEST_USAGE_TIPS", 0},
    {"CONFIG_CLEAR_USAGE_TIPS", 0}, {"CONFIG_SSO_USAGE_TIPS", 0}, {"CONFIG_SHOW_USAGE_TIPS", 0},
    {"CONFIG_DELETE_USAGE_TIPS", 0}, {"OUTPUT_COLS_USAGE_TIPS", 0}, {"OUTPUT_ROWS_USAGE_TIPS", 0},
    {"OUTPUT_NUM_USAGE_TIPS", 0}, {"JSON_FILTER_USAGE_TIPS", 0}, {"ACCESSKEY_USAGE_TIPS", 1},
    {"SECRETKEY_USAGE_TIPS", 1}, {"USERNAME_USAGE_TIPS", 0}, {"PASSWORD_USAGE_TIPS", 0},
    {"DOMAIN_USAGE_TIPS", 0}, {"DOMAINID_USAGE_TIPS", 0}, {"LANG_USAGE_TIPS", 1},
    {"SECURITY_TOKEN_USAGE_TIPS", 0}, {"X_AUTH_TOKEN_USAGE_TIPS", 0}, {"READ_TIMEOUT_USAGE_TIPS", 2},
    {"CONNECT_TIMEOUT_USAGE_TIPS", 2}, {"DRYRUN_USAGE_TIPS", 0}, {"RETRY_COUNT_USAGE_TIPS", 3},
    {"SKIP_SECURE_VERIFY_USAGE_TIPS", 1}, {"SKIP_INVOKE_IN_DRYRUN_MODE_TIPS", 0},
    {"AKSK_OVERWRITE_TIPS", 1}, {"REGION_ID_TIPS", 0}, {"PROJECT_ID_TIPS", 0},
    {"OUTPUT_FORMAT_USAGE_TIPS", 1}, {"QUERY_USAGE_TIPS", 0}, {"OFFLINE_USAGE_TIPS", 1},
    {"WARNING_USAGE_TIPS", 1}, {"LOCAL_DEA_USAGE_TIPS", 1}, {"AUTH_ENCRYPT_USAGE_TIPS", 2},
    {"OPERATE_USAGE_TIPS", 2}, {"NO_API_VERSION_ERROR", 0}, {"SERVICE_GET_FAILED_ERROR", 1},
    {"API_DETAILS_GET_FAILED_ERROR", 1}, {"API_DETAILS_GET_FAILED_EMPTY_KEY_ERROR", 1},
    {"API_DETAILS_GET_FAILED_WRONG_VALUE_ERROR", 1},
    {"API_DETAILS_GET_FAILED_PARAM_VALUE_MISSING_ERROR", 1},
    {"API_DETAILS_GET_FAILED_PARAM_INVALID_ERROR", 1}, {"API_DETAILS_GET_FAILED_PARAM_POSITION_ERROR", 2},
    {"API_DETAILS_GET_FAILED_PARAM_NOT_OBJECT_ERROR", 0}, {"HAS_NO_SERVICE_ERROR", 0},
    {"APIS_GET_FAILED_ERROR", 1}, {"ENDPOINT_GET_FAILED_ERROR", 1}, {"SERVICE_HAS_NO_ENDPOINT_ERROR", 0},
    {"API_INFO_RESPONSE_BODY_EMPTY_ERROR", 0}, {"RESPONSE_EMPTY_ERROR", 0}, {"READ_RESPONSE_BODY_ERROR", 1},
    {"SERVICE_HAS_NO_API_ERROR", 0}, {"READ_RESPONSE_FAILED", 1}, {"PARSE_RESPONSE_FAILED", 0},
    {"INPUT_VALID_REGION_TIPS", 0}, {"INPUT_VALID_REGION_FAILED", 2},
    {"CURRENT_PROFILE_VALID_REGION_FAILED", 1}, {"API_ERROR_CENTER_LINK_TIPS", 2},
    {"ERROR_CENTER_TABLE_PRODUCT_NAME_TIPS", 0}, {"ERROR_CENTER_TABLE_ERROR_CODE_TIPS", 0},
    {"ERROR_CENTER_TABLE_ERROR_MESSAGE_TIPS", 0}, {"ERROR_CENTER_TABLE_ERROR_DESCRIPTION_TIPS", 0},
    {"ERROR_CENTER_TABLE_ERROR_ACTION_TIPS", 0}, {"GET_SERVER_METADATA_FROM_REMOTE_FAILED_TIPS", 0},
    {"GET_OPERATION_METADATA_FROM_REMOTE_FAILED_TIPS", 0},
    {"GET_ENDPOINT_METADATA_FROM_REMOTE_FAILED_TIPS", 0},
    {"GET_API_DETAIL_METADATA_FROM_REMOTE_FAILED_TIPS", 0}, {"ORIGIN_META_FILE_GET_SHA_VALUE_ERROR", 1},
    {"ORIGIN_META_FILE_CHECK_INTEGRITY_VALUE_ERROR", 0}, {"VERSION_LIST_GET_FAILED_ERROR", 1},
    {"SERVICE_HAS_NO_VERSIONS_ERROR", 0}, {"AUTH_FAILED_ERROR", 1}, {"ACCESS_TARGET_API_FAILED_ERROR", 1},
    {"REQUEST_BODY_PARSE_ERROR", 1}, {"XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR", 0},
    {"REQUEST_FORMDATA_PARSE_FAILED_ERROR", 2}, {"READ_TIMEOUT_TIPS", 0},
    {"INVALID_REQUEST_PROTOCOL_ERROR", 1}, {"RESPONSE_INFLATED_TOO_LARGE_ERROR", 2},
    {"RESPONSE_OUT_OF_MEMORY_ERROR", 0}, {"CONNECT_TIMEOUT_RETRY_ERROR", 2}, {"CONNECT_TIMEOUT_ERROR", 0},
    {"INCORRECT_FILE_TYPE_ERROR", 2}, {"GET_CURRENT_USER_HOME_ERROR", 1}, {"SERVICE_RETRY_ERROR", 3},
    {"PARAM_OUT_OF_RANGE_ERROR", 2}, {"GET_OBJ_BY_META_FAILED_ERROR", 2},
    {"MULTIPLE_VERSION_OPERATION_TIPS", 3}, {"RESPONSE_FAILED_AND_STATUS_CODE_TIPS", 1},
    {"EXCHANGE_CURRENT_TOKEN_FAILED_TIPS", 0}, {"GET_PROJECT_ID_FAILED", 1},
    {"GET_PROJECT_ID_FAILED_AND_USE_CURRENT_PROFILE", 1}, {"GET_DOMAIN_ID_FAILED", 1},
    {"GET_DOMAIN_ID_FAILED_AND_USE_CURRENT_PROFILE", 1}, {"GET_QVM_AGENCY_CREDENTIAL_RESPONSE_ERROR", 1},
    {"GET_QVM_AGENCY_CREDENTIAL_FAILED_ERROR", 0}, {"GET_ASSUME_ROLE_AGENCY_CREDENTIAL_FAILED_ERROR", 0},
    {"USER_PASSWORD_ACCESS_FAILED_ERROR", 2}, {"RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS", 1},
    {"RESPONSE_FILE_NAME_UNKNOW_ERROR", 0}, {"INVALID_REQUEST_HOST_ERROR", 1}, {"FIND_NO_CLI_ERROR", 1},
    {"OPERATION_HELP_TIPS", 2}, {"GET_MORE_INFORMATION_TIPS", 1}, {"CONFIGURE_INIT_FIRST_TIPS", 1},
    {"CLI_HELP_TIPS", 3}, {"SERVICE_HELP_TIPS", 2}, {"API_HELP_TIPS", 3}, {"SYSTEM_HELP_TIPS", 3},
    {"OPERATION_NO_ERROR", 0}, {"SERVICE_INVALID_ERROR", 1}, {"ASSOCIATION_OPERATIONS_TIPS", 0},
    {"CONFIG_SET_FAILED", 0}, {"USAGE_TIPS", 0}, {"SIMPLE_TIPS", 0}, {"OPTIONS_TIPS", 0},
    {"COMMON_OPTIONS_TIPS", 0}, {"SYSTEM_COMMAND_TIPS", 0}, {"AVAILABLE_SERVICES_TIPS", 0},
    {"PARAMETER_POSITION_CONFIRM_TIPS", 4}, {"PARAMETER_POSITION_WITH_CUSTOMIZE_CONFIRM_TIPS", 4},
    {"AVOID_INTERACTION_CHANGE_PARAM_TIPS", 2}, {"AVOID_INTERACTION_ADD_PARAM_TIPS", 1},
    {"INPUT_RESERVED_PARAM_PRIORITY_TIPS", 4}, {"JSONINPUT_INVOKE_TIPS", 1},
    {"CANCELED_SET_DEFAULT_PROFILE", 0}, {"CANCELED_INITIALIZE", 0}, {"CANCELED_CLEAR_CONFIGURE", 0},
    {"INVALID_PARAMETER", 0}, {"ASK_SURE_INITIALIZE", 0}, {"ASK_SURE_CLEAR_CONFIGURE", 0},
    {"NO_CONFIGURE_TO_CLEAR_TIPS", 0}, {"ASK_SURE_INITIALIZE_TARNWICK", 0}, {"ASK_SURE_SET_TARNWICK", 0},
    {"GET_CURRENT_FILE_PATH_ERROR", 1}, {"UPLOAD_FILE_OVERSIZED_ERROR", 1},
    {"JSONINPUT_FILE_PARSE_ERROR", 1}, {"SET_CONFIGURE_CONTENT_PARAM_ERROR", 1}, {"VLT_HELP_TIPS", 0},
    {"CUSTOM_PARAM_NAME_IS_NULL_STRING_ERROR", 0}, {"CONFIG_CUSTOM_FLICT_WITH_OTHER_PARAMS_ERROR", 2},
    {"CUSTOM_MUST_BE_TRUE_WHEN_CUSTOM_KEY_INPUT_ERROR", 2}, {"CUSTOM_PARAM_FLAG_USAGE_TIPS", 1},
    {"CUSTOM_PARAM_KEY_USAGE_TIPS", 0}, {"INPUT_CUSTOM_NAME_TIPS", 0},
    {"WHETHER_ENCRYPT_CUSTOM_VALUE_TIPS", 0}, {"INPUT_CUSTOM_VALUE_TIPS", 0},
    {"CUSTOM_PARAM_HAS_EXIST_IN_PROFILE_TIPS", 0}, {"LAST_CUSTOM_PARAM_HAS_SAVED_TIPS", 0},
    {"CUSTOM_PARAM_NOT_EXIST_IN_PROFILE_ERROR", 2}, {"DELETE_ALL_CUSTOM_PARAM_IN_PROFILE_SUCCESS", 1},
    {"DELETE_SPECIFY_CUSTOM_PARAM_IN_PROFILE_SUCCESS", 2},
    {"PROFILE_VALUE_CAN_NOT_BE_CUSTOM_PARAM_ERROR", 0}, {"CUSTOM_PARAM_CAN_NOT_FIND_IN_PROFILE_ERROR", 4},
    {"CANCELED_CONFIG_CUSTOM_TIPS", 0}, {"CAN_NOT_USE_CUSTOM_IN_JSONINPUT_TIPS", 1},
    {"ADD_CUSTOM_PARAM_TO_CURRENT_PROFILE_TIPS", 1},
    {"COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR", 0}, {"CUSTOM_PARAM_PARSE_ERROR", 2},
    {"CUSTOM_PARAM_KEY_LEN_ERROR", 1}, {"CUSTOM_PARAM_KEY_NOT_ALLOW_ERROR", 1},
    {"CANCEL_AUTHORIZATION_ERROR", 0}, {"PROFILE_MODE_WRONG_TIPS", 1}, {"CONFIG_SSO_CANCEL", 2},
    {"PROFILE_MODE_WRONG_ERROR", 2}, {"CONFIG_SSO_SUCCESS", 0}, {"CONFIG_SSO_LOGOUT_SUCCESS", 0},
    {"CONFIG_SSO_LOGIN_ERROR", 1}, {"CONFIG_SSO_LOGIN_TIPS", 0}, {"CONFIG_SSO_LOGIN_LINUX_TIPS", 0},
    {"CONFIG_SSO_LOGIN_EXPIRED_ERROR", 2}, {"CONFIG_SSO_LOGIN_FAILED_ERROR", 2},
    {"CONFIG_SSO_LOGIN_TIMEOUT_ERROR", 0}, {"CONFIG_NO_SSO_LOGIN_ERROR", 3},
    {"CONFIG_SET_SSO_PARAM_SUCCESS", 2}, {"VISIT_BROWSER_TIPS", 0}, {"SSO_START_URL_TIPS", 0},
    {"SSO_REGION_TIPS", 0}, {"SSO_ACCOUNT_NAME_TIPS", 0}, {"SSO_PERMISSION_SET_NAME_TIPS", 0},
    {"SSO_LOGIN_PARAM_WRONG_ERROR", 2}, {"SSO_PARAM_WRONG_ERROR", 3},
    {"ACCESS_TOKEN_EXPIRES_AT_WRONG_ERROR", 2}, {"AGENCY_DOMAIN_ID_USAGE_TIPS", 0},
    {"AGENCY_DOMAIN_NAME_USAGE_TIPS", 0}, {"AGENCY_NAME_USAGE_TIPS", 0}, {"SOURCE_PROFILE_USAGE_TIPS", 0},
    {"SOURCE_PROFILE_CAN_NOT_BE_AGENCY_MODE_ERROR", 2}, {"SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", 1},
    {"SOURCE_PROFILE_CAN_NOT_SPECIFY_WITH_OTHERS_ERROR", 0}, {"MODE_NOT_MATCH_OTHER_AUTH_PARAMS_ERROR", 3},
    {"MODE_CANNOT_EXISTS_WITH_ACCOUNT_ERROR", 1}, {"PARAM_CANNOT_BE_EMPTY_WHEN_AUTH_MODE_ASSUMED_ERROR", 3},
    {"AUTO_COMPLETE_ON_USAGE_TIPS", 0}, {"AUTO_COMPLETE_Off_USAGE_TIPS", 0}, {"GET_BINARY_PATH_ERROR", 1},
    {"SET_COMMAND_AUTO_COMPLETE_ERROR", 1}, {"DIS_COMMAND_AUTO_COMPLETE_ERROR", 1},
    {"COMMAND_AUTO_COMPLETE_SETTED_ERROR", 0}, {"COMMAND_AUTO_COMPLETE_UNSET_ERROR", 1},
    {"SET_COMMAND_AUTO_COMPLETE_SUCCESS", 0}, {"DIS_COMMAND_AUTO_COMPLETE_SUCCESS", 0},
    {"COMMAND_AUTO_COMPLETE_ENV_ERROR", 0}, {"AUTO_COMPLETE_HELP_TIPS", 0},
    {"INTERACTIVE_UNKNOWN_ERROR", 0}, {"INTERACTIVE_UNKNOWN_COMMAND_ERROR", 1},
    {"INTERACTIVE_QUIT_TIPS", 0}, {"INTERACTIVE_NO_TERMINAL_ERROR", 1}, {"PRIVACY_STATEMENT_FOR_DEFAULT_TIPS", 0},
    {"PRIVACY_STATEMENT_FOR_ORVEX_TIPS", 0}, {"SAVE_LOG_CONFIG_ERROR", 1}, {"WRITE_LOG_TO_FILE_ERROR", 1},
    {"REMOVE_LOG_TO_FILE_ERROR", 1}, {"PARAM_SHOULD_BE_INT_ERROR", 1}, {"LOG_LEVEL_USAGE_TIPS", 1},
    {"LOG_MAX_FILE_SIZE_USAGE_TIPS", 3}, {"LOG_MAX_FILE_NUM_USAGE_TIPS", 1},
    {"LOG_RETENTION_PERIOD_USAGE_TIPS", 0}, {"LOG_SHOW_USAGE_TIPS", 0}, {"LOG_SET_USAGE_TIPS", 0},
    {"LOG_HELP_TIPS", 0}, {"LOG_CONFIGURATION_NOTEXIST_ERROR", 1}, {"LOG_MAX_FILE_SIZE_TOO_LARGE_ERROR", 1},
    {"INPUT_VALID_LOG_LEVEL_ERROR", 2}, {"ASK_SURE_CONFIG_SKIP_SECURE_VERIFY", 0},
    {"ASK_SURE_SKIP_SECURE_VERIFY", 0}, {"CANCELED_SKIP_SECURE_VERIFY", 0},
    {"SKIP_SECURE_VERIFY_LOG_FOR_COMMAND", 0}, {"SKIP_SECURE_VERIFY_LOG_WITH_SERVICE_AND_API", 2},
    {"SKIP_SECURE_VERIFY_LOG_WITH_SERVICE", 1}, {"CLOSE_SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", 1},
    {"SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", 1}, {"AGREE_PRIVACY_STATEMENT_TIPS", 0},
    {"AGREE_PRIVACY_STATEMENT_CANCELED_TIPS", 0}, {"FIRST_TIME_NETWORK_PROMPT_TIPS", 3},
    {"CONNECT_NETWORK_TIPS", 1}, {"AGREE_PRIVACY_STATEMENT_USAGE_TIPS", 1}, {"JSON_SKELETON_USAGE_TIPS", 0},
    {"JSON_SKELETON_NO_PARAM_TIPS", 0}, {"JSON_SKELETON_SAVE_SUCCESS", 1},
    {"JSON_SKELETON_GENERATE_ERROR", 1}, {"JSON_SKELETON_PARAM_LEVEL_ERROR", 2},
    {"JSON_SKELETON_IN_FILE_TIPS", 0}, {"JSON_SKELETON_SAVE_CANCELED_TIPS", 0}, {"TEMPLATE_HELP_TIPS", 0},
    {"TEMPLATE_LIST_USAGE_TIPS", 0}, {"TEMPLATE_DOWNLOAD_USAGE_TIPS", 0}, {"TEMPLATE_ID_USAGE_TIPS", 0},
    {"TEMPLATE_DOWNLOAD_PATH_USAGE_TIPS", 0}, {"TEMPLATE_LIST_ERROR", 1},
    {"TEMPLATE_LIST_OPENAPI_ERROR", 0}, {"TEMPLATE_DOWNLOAD_ERROR", 1}, {"TEMPLATE_DOWNLOAD_PATH_ERROR", 0},
    {"FILE_DOWNLOAD_INTERACTIVE_TIPS", 2}, {"TEMPLATE_DOWNLOAD_SUCCESS_TIPS", 1},
    {"NO_PUBLISHED_TEMPLATE_TIPS", 0}, {"TEMPLATE_NOT_EXIST_ERROR", 0}, {"UPDATE_USAGE_TIPS", 1},
    {"UPDATE_FAILED_ERROR", 1}, {"UPDATE_GET_NEW_VERSION_ERROR", 1}, {"UPDATE_GET_SHA_VALUE_ERROR", 1},
    {"UPDATE_DOWNLOAD_CLI_ERROR", 1}, {"UPDATE_SUCCESS", 0}, {"UPDATE_STATEMENT", 1},
    {"UPDATE_CANCELED_TIPS", 0}, {"VERSION_USAGE_TIPS", 0}, {"THE_LATEST_VERSION_TIPS", 1},
    {"THE_CURRENT_VERSION_TIPS", 2}, {"CHECK_INTEGRITY_VALUE_TIPS", 0}, {"UPDATE_RESPONSE_FAILED_ERROR", 0},
    {"UPDATE_DELETE_OLD_CLI_FAILED", 1}, {"UPGRADE_SUCCESS_IN_INTERACTIVE_MODE_TIPS", 0},
    {"CAN_UPDATE_TIPS", 3}, {"WAITER_EXPR_ERROR", 0}, {"PARAM_WAITER_ERROR", 2},
    {"PARAM_WAITER_INT_TYPE_ERROR", 0}, {"PARAM_WAITER_STRING_TYPE_ERROR", 0},
    {"PARAM_WAITER_UNKNOWN_KEY_ERROR", 2}, {"WAITER_TIMEOUT_ERROR", 3}, {"WAITER_WAITING_TIPS", 0},
    {"WAITER_WAITING_SUCCESS", 2}, {"PARAM_WAITER_TIPS", 0}, {"PRIVACY_STATEMENT_FOR_PARTNER1_TIPS", 0},
    {"PRIVACY_STATEMENT_FOR_PARTNER2_TIPS", 0}, {"PRIVACY_STATEMENT_FOR_PARTNER3_TIPS", 0},
    {"PRIVACY_STATEMENT_FOR_PARTNER4_TIPS", 0},
};

// Counts occurrences of "%s" that do not overlap, from left to right. It knows no escape: "%%s"
// counts as one, found at position 1, and it is HasOtherDirective that objects to the first "%"
// there. An empty text gives 0.
int CountPlaceholders(std::string_view text) {
  int n = 0;
  // The search resumes at p + 2, just behind the two characters it matched. For "%serrorcenter%s"
  // it finds position 0, searches again from 2, finds 13, searches from 15, which is the end, and
  // stops with n at 2. Starting at the end is allowed: find then returns npos. Resuming at p
  // instead would find the same match for ever.
  for (size_t p = text.find("%s"); p != std::string_view::npos; p = text.find("%s", p + 2)) ++n;
  // The result is an int so that it compares with KeyArity::placeholders without mixing signed and
  // unsigned types.
  return n;
}

// A "%" that does not start "%s" would be a stray directive.
bool HasOtherDirective(std::string_view text) {
  // Visits each "%" in the text. Unlike the counter it searches for the single character, so that
  // it also stops at those not followed by "s". A text without any "%" never enters the loop.
  for (size_t p = text.find('%'); p != std::string_view::npos; p = text.find('%', p + 1)) {
    // The length test has to come first: when "%" is the last character, as in "50%", p is 2 and p
    // + 1 equals the size 3, so reading text[p + 1] would run past the end of the view. Such a
    // trailing "%" counts as stray. So does "%%", since its second character is not "s"; a literal
    // percent sign therefore cannot appear in a catalogue text, not even doubled.
    if (p + 1 >= text.size() || text[p + 1] != 's') return true;
    // Steps onto the "s", and the loop header then continues one further. In "%s %d" p goes from 0
    // to 1, the next search starts at 2 and finds the "%" at 3, where "d" makes the answer true.
    ++p;
  }
  // Reached only when each "%" was the start of a "%s", or when there was none.
  return false;
}

// Proves that the key list and both dictionaries have the same keys, without walking the
// dictionaries. The listed keys are all different, each one is found, and the sizes are equal, so
// there is no room for a key that is not listed. None of these checks is enough alone. The key is
// streamed into the checks inside the loop, because the loop would otherwise not tell which row
// failed.
TEST(MessageCatalogue, EveryKeyInBothLanguagesWithItsPlaceholders) {
  const msg::Catalogue& c = msg::Messages();
  // Comes before the size checks because it points more directly at a problem during filling than
  // a size that is off by one. It is an EXPECT, so the per-key checks still run and can name the
  // key concerned.
  EXPECT_EQ(c.rejected, 0u);
  // A key added to the catalogue but not to the list fails here, although each lookup in the loop
  // succeeds. The message gives only the two numbers; a key that is listed but absent is named by
  // the loop.
  EXPECT_EQ(c.cn.size(), std::size(kKeys));
  EXPECT_EQ(c.en.size(), std::size(kKeys));
  // Remembers the keys seen so far in order to find repeated rows in the list itself.
  std::set<std::string_view> listed;
  for (const KeyArity& k : kKeys) {
    // The second member of the result of insert is false when the key was already in the set.
    // Suppose the list held A twice and lacked B, while the dictionaries held A and B: both sizes
    // would be 2 and both lookups would succeed, so this line alone would show the mistake.
    EXPECT_TRUE(listed.insert(k.key).second) << k.key;
    // Find gives a pointer, and null stands for a key that is not there. The public GetMessage
    // gives an empty text in that case, which could not be told apart from a key whose text is
    // empty, so the test asks the dictionaries directly.
    const std::string_view* cn = c.cn.Find(k.key);
    const std::string_view* en = c.en.Find(k.key);
    // These two must be ASSERTs because the checks below dereference the pointers. A failure
    // leaves the test at once, so the keys further down the list are not examined until the
    // missing one is put right.
    ASSERT_NE(cn, nullptr) << k.key;
    ASSERT_NE(en, nullptr) << k.key;
    // An entry with an empty text would look to a caller of GetMessage just like a missing key, so
    // neither language may have one.
    EXPECT_FALSE(cn->empty()) << k.key;
    EXPECT_FALSE(en->empty()) << k.key;
    // The English count is checked against the list and not only against the Chinese one. If both
    // texts lost the same placeholder they would still agree with each other, while callers went
    // on passing an argument that no longer has a place.
    EXPECT_EQ(CountPlaceholders(*en), k.placeholders) << k.key;
    // Catches a translation that dropped or doubled an argument. Only the number is compared, so
    // whoever edits a text with two or more placeholders has to keep the arguments in the same
    // sequence in both languages by hand.
    EXPECT_EQ(CountPlaceholders(*cn), k.placeholders) << k.key;
    // Complements the counts, which look at "%s" alone: a "%d" in place of a "%s" lowers the
    // count, but an extra "%d" beside the right number of "%s" would be noticed only here.
    EXPECT_FALSE(HasOtherDirective(*en)) << k.key;
    EXPECT_FALSE(HasOtherDirective(*cn)) << k.key;
  }
}

// Goes through the key list and compares the two texts of each key as bytes. One differing
// character is enough to pass, so this finds English text copied into the Chinese column, not a
// text that is only partly translated.
TEST(MessageCatalogue, ChineseTextsAreChinese) {
  // A Chinese text that equals its English one was most likely never
  // translated; the few that are the same in both languages are listed.
  const std::set<std::string_view> same = {};
  const msg::Catalogue& c = msg::Messages();
  // Walks the list and not a dictionary, so a key missing from the list is not looked at here; the
  // size checks of the first test report that case.
  for (const KeyArity& k : kKeys) {
    const std::string_view* cn = c.cn.Find(k.key);
    const std::string_view* en = c.en.Find(k.key);
    // Keys absent from a dictionary are passed over, since the first test already reports them and
    // the comparison below would dereference null. The null tests stand first, but their order
    // against the lookup in "same" does not affect the result. A key put into "same" is exempt;
    // while that set is empty, each key found in both languages is compared.
    if (cn == nullptr || en == nullptr || same.count(k.key)) continue;
    // An EXPECT, so one run lists all the untranslated keys together.
    EXPECT_NE(*cn, *en) << k.key;
  }
}

// Starts from the English dictionary, because the English ending decides what is required of the
// Chinese text. A Chinese text that ends like a prompt while its English one does not is left
// alone.
TEST(MessageCatalogue, PromptsEndLikeTheirEnglishText) {
  // The answer is typed on the same line: a Chinese prompt must end the way
  // the English one does (colon, and the blank where the English has one).
  const msg::Catalogue& c = msg::Messages();
  // The lambda returns nothing, and has to: ASSERT_NE leaves its function with a plain return.
  // Inside the lambda that ends only the visit to the current key, and ForEach carries on with the
  // next one, unlike an ASSERT placed directly in a test body.
  c.en.ForEach([&](std::string_view key, std::string_view en) {
    const std::string_view* found = c.cn.Find(key);
    ASSERT_NE(found, nullptr) << key;
    std::string_view cn = *found;
    // The first two endings differ only in the final blank, and an English text can match just one
    // of them, because "(y/N): " does not end with "(y/N):". FILE_DOWNLOAD_INTERACTIVE_TIPS falls
    // under the first, OFFLINE_META_PACKAGE_INTERACTIVE_TIPS under the second and
    // PARAMETER_POSITION_CONFIRM_TIPS under the third. A prompt with another ending, such as "exit
    // (N):", is not covered; a new style of prompt needs its own entry here.
    for (std::string_view end : {"(y/N): ", "(y/N):", "(c):"}) {
      if (en.ends_with(end)) {
        // The comparison is by bytes, so the Chinese text must use the ASCII brackets and colon. A
        // full-width colon looks much the same on screen but fails here, and so does a missing or
        // an additional blank at the end.
        EXPECT_TRUE(cn.ends_with(end)) << key;
      }
    }
  });
}

// Pins the English wording of selected keys character by character. Changing one of these texts in
// the catalogue means changing it here as well, and checking the code that prints or compares it.
// Keys outside this table can be reworded freely as long as the other tests still hold.
TEST(MessageCatalogue, QuotedEnglishTexts) {
  // A type local to this test, declared together with its array, so a row is just a key and a
  // text. The waiter test further down has its own type of the same name with other fields.
  struct Case {
    // Need not be unique: a repeated key would simply be checked twice.
    // PRIVACY_STATEMENT_FOR_DEFAULT_TIPS and PRIVACY_STATEMENT_FOR_ORVEX_TIPS are two keys that
    // share one wording, and each has its own row so that neither can drift.
    std::string_view key;
    // The whole text as stored, with its "%s" not yet filled and with any newline or final blank
    // included, since these are compared too. Escapes are those of a C++ literal: in the
    // SPECIAL_QUOTE_ERROR row, three backslashes and a quote in the source stand for one backslash
    // and a quote in the text, and five backslashes and a quote stand for two backslashes and a
    // quote.
    std::string_view want;
  } cases[] = {
    {"FIRST_TIME_NETWORK_PROMPT_TIPS",
     "%s will connect to the internet through HTTPS to manage your cloud resources, and your access logs will be recorded by the gateway and relevant services. Data collection, storage, and destruction will comply with %s (%s).\nAgree and continue (y)/Disagree and exit (N):"},
    {"ASK_SURE_SKIP_SECURE_VERIFY",
     "Using `--cli-skip-secure-verify=true` will expose your private data to the public network and cause interception risks. Continue? (y/N): "},
    {"ASK_SURE_CONFIG_SKIP_SECURE_VERIFY",
     "Certificate verification will not be performed during API calling with this profile. Your private data will be exposed to the public network and may be intercepted. Continue and do not show this message again? (y/N): "},
    {"ASK_SURE_INITIALIZE",
     "This will delete all configuration information. Continue? (y/N): "},
    {"ASK_SURE_CLEAR_CONFIGURE",
     "Delete all configuration information? (y/N): "},
    {"ASK_SURE_INITIALIZE_TARNWICK",
     "This will delete the existing configuration information (including the 'default' profile). Continue? (y/N): "},
    {"ASK_SURE_SET_TARNWICK",
     "Modify the 'default' profile (y/N)? (You are advised to use another profile): "},
    {"DELETE_DEFAULT_PROFILE_IN_TARNWICK_TIPS",
     "Delete the 'default' profile? (y/N): "},
    {"FILE_DOWNLOAD_INTERACTIVE_TIPS",
     "The %s directory already has file '%s'. Overwrite it? (y/N): "},
    {"UPDATE_STATEMENT",
     "%s will be upgraded to the latest version. Continue? (y/N): "},
    {"OFFLINE_META_PACKAGE_INTERACTIVE_TIPS",
     "The existing offline metadata package will be overwritten. Continue? (y/N):"},
    {"INPUT_CUSTOM_NAME_TIPS",
     "1. Enter the custom parameter name: "},
    {"WHETHER_ENCRYPT_CUSTOM_VALUE_TIPS",
     "2. Encrypt the custom parameter for storage? (y/N): "},
    {"INPUT_CUSTOM_VALUE_TIPS",
     "3. Enter the parameter value: "},
    {"CUSTOM_PARAM_HAS_EXIST_IN_PROFILE_TIPS",
     "The parameter already exists in the profile. Overwrite? (y/N): "},
    {"ADD_CUSTOM_PARAM_TO_CURRENT_PROFILE_TIPS",
     "No profile specified in the command. Set the custom parameter in the default profile %s? (y/N): "},
    {"CAN_NOT_USE_CUSTOM_IN_JSONINPUT_TIPS",
     "The %s file does not support custom parameters and all of its parameters will be used as is. Continue? (y/N): "},
    {"PARAMETER_POSITION_CONFIRM_TIPS",
     "The target API contains a parameter with the same name as the %s system parameter %s (unknown location %s). Confirm whether this parameter is a %s system parameter (a), a target API parameter (b), or both (c):"},
    {"PARAMETER_POSITION_WITH_CUSTOMIZE_CONFIRM_TIPS",
     "You can define a parameter for the target API using the same name as the %s system parameter %s (unknown location %s). Confirm whether this parameter is a %s system parameter (a), a target API parameter (b), or both (c):"},
    {"LOG_CONFIGURATION_NOTEXIST_ERROR",
     "Log parameters are not configured. The default log level is error, a single log file is 20 MB, and 3 files are retained. Run `%s log set` to reset these parameters."},
    {"LOG_MAX_FILE_SIZE_TOO_LARGE_ERROR",
     "Log file is too large. Run `%s log set --max-file-size=fileSize` to adjust the size to 1 to 100 MB."},
    {"LOG_MAX_FILE_SIZE_USAGE_TIPS",
     "Log file size limit (MB). Range: %s to %s. Default: %s"},
    {"PARAM_SHOULD_BE_INT_ERROR",
     "The value of %s is invalid. Enter an integer greater than or equal to 0."},
    {"FILE_OVERSIZE_ERROR",
     "File size exceeds 5 MB."},
    {"UPLOAD_FILE_OVERSIZED_ERROR",
     "When the API is called using %s, ensure that the input file does not exceed 20 MB."},
    {"CONFIGURE_PARAM_ERROR",
     "%s cannot exceed %s characters."},
    {"CUSTOM_PARAM_KEY_LEN_ERROR",
     "Custom parameter name cannot exceed %s characters."},
    {"READ_TIMEOUT_USAGE_TIPS",
     "I/O timeout (s). Min.: %s; default: %s."},
    {"CONNECT_TIMEOUT_USAGE_TIPS",
     "Request connection timeout (s). Min.: %s; default: %s."},
    {"RETRY_COUNT_USAGE_TIPS",
     "Number of connection attempts. Min.: %s; max.: %s; default: %s."},
    {"JSON_SKELETON_IN_FILE_TIPS",
     "---------------------------------Delete this line and the following parameter description after completing the skeleton---------------------------------"},
    {"SKIP_INVOKE_IN_DRYRUN_MODE_TIPS",
     "-------- The execution is eliminated in dry-run mode. Current request: --------"},
    {"CONFIG_INIT_SUCCESS",
     "*****          Initialization successful           *****"},
    {"PRIVACY_STATEMENT_FOR_DEFAULT_TIPS",
     "Privacy Statement"},
    {"PRIVACY_STATEMENT_FOR_ORVEX_TIPS",
     "Privacy Statement"},
    {"RESPONSE_EMPTY_ERROR",
     "Response is empty."},
    {"API_INFO_RESPONSE_BODY_EMPTY_ERROR",
     "The response body is empty."},
    {"READ_RESPONSE_BODY_ERROR",
     "Failed to read response body. Cause: %s"},
    {"RESPONSE_FILE_NAME_UNKNOW_ERROR",
     "Failed to download file. Cause: File name does not exist."},
    {"RESPONSE_FILE_DOWNLOAD_SUCCESS_TIPS",
     "Download successful. The file is stored in %s."},
    {"RESPONSE_FILE_DOWNLOAD_FAILED",
     "Download file %s failed. Cause: %s"},
    {"CLI_HELP_TIPS",
     "Run `%s --help` for the %s operation guide. Run `%s --interactive` for the interactive prompt for building commands."},
    {"SERVICE_HELP_TIPS",
     "Run `%s %s --help` for details about the service."},
    {"API_HELP_TIPS",
     "Run `%s %s %s --help` for details about this API."},
    {"OPERATION_HELP_TIPS",
     "Run `%s %s <operation> --help` for details."},
    {"SYSTEM_HELP_TIPS",
     "Run `%s %s %s --help` for help."},
    {"CONFIGURE_INIT_FIRST_TIPS",
     "If this is your first time here, run `%s configure init` to initialize configurations."},
    {"CAN_UPDATE_TIPS",
     "Run `%s update` to upgrade %s to the latest version (%s)."},
    {"MULTIPLE_VERSION_OPERATION_TIPS",
     "%s is a multi-version API, where the version (%s) is default. To specify another version, change the API name to '%s/versionNumber'."},
    {"API_ERROR_CENTER_LINK_TIPS",
     "For error details, go to the API Error Center at '%serrorcenter%s'."},
    {"CONFIG_PROPERTY_VALUE_UNSUPPORT_ERROR",
     "The value of %s in the configuration file is not supported. Supported values: %s. Run `%s configure set --%s=value` to change the value."},
    {"CUSTOM_PARAM_CAN_NOT_FIND_IN_PROFILE_ERROR",
     "Profile %s does not contain the custom parameter used by the value of %s. To add a custom parameter, run `%s configure set --cli-profile=%s --cli-custom=true`."},
    {"INPUT_RESERVED_PARAM_PRIORITY_TIPS",
     "If both '%s' and '%s' exist in the command, '%s' will be preferentially identified as an %s system parameter."},
    {"USER_PASSWORD_ACCESS_FAILED_ERROR",
     "%s\nTry AK/SK authentication. (See %s.)"},
    {"CONFIG_AKSK_OR_TOKEN_MUST_ERROR",
     "When adding a profile, enter the parameter for %s authentication or specify '--cli-mode=qvmAgency'."},
    {"PARAM_INVALID_ERROR",
     "Invalid parameter: %s"},
    {"PARAM_REQUIRED_MISSING_ERROR",
     "The following parameters are required: %s"},
    {"PARAM_VALUE_IS_EMPTY_ERROR",
     "The parameter %s is empty."},
    {"PARAM_OUT_OF_RANGE_ERROR",
     "The value of parameter %s is invalid. %s"},
    {"INVALID_PROFILE_VALUE_ERROR",
     "Invalid %s. Cause: %s"},
    {"CONFIG_NOT_EXIST_ERROR",
     "No configuration file exists. Run `%s configure init` to initialize configurations."},
    {"CONFIG_PROFILES_NOT_EXIST_ERROR",
     "The configuration file does not contain profile. Run the `%s configure set` command to add profile."},
    {"CONFIG_ENUM_UNSUPPORT_ERROR",
     "The value of %s is not supported. Supported: %s"},
    {"PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR",
     "The current profile uses %s authentication mode. Parameters %s cannot be empty."},
    {"CONFIG_READ_FILE_ERROR",
     "Read configuration file failed. Cause: %s"},
    {"CONFIG_SAVE_FILE_ERROR",
     "Save configuration file failed. Cause: %s"},
    {"READ_FILE_ERROR",
     "Failed to read file %s. Cause: %s"},
    {"WRITE_FILE_ERROR",
     "Failed to write file %s. Cause: %s"},
    {"RENAME_FILE_ERROR",
     "Failed to rename file %s %s. Cause: %s"},
    {"MAKE_DIR_ERROR",
     "Create folder %s failed. Cause: %s"},
    {"FILE_PERMISSION_ERROR",
     "Access denied."},
    {"DIR_NOT_EXIST_ERROR",
     "File directory does not exist."},
    {"DIR_NO_SPACE_ERROR",
     "Insufficient disk space."},
    {"COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR",
     "This command is not supported in the interactive mode."},
    {"CUSTOM_PARAM_PARSE_ERROR",
     "Failed to parse the custom parameter used as the value of %s. Cause: %s"},
    {"GET_OBJ_BY_META_FAILED_ERROR",
     "Construct request body failed. An exception occurred when parsing the %s parameter's %s level. Check the input parameter or clear the cache, and try again."},
    {"JSON_SKELETON_PARAM_LEVEL_ERROR",
     "An exception occurred when parsing the %s parameter's %s level. Clear the cache and try again."},
    // Texts that other parts print in fixed layouts or compare against.
    {"SPECIAL_QUOTE_ERROR",
     "If the value of a command parameter ends with '\\\"', replace it with '\\\\\"' to avoid parsing errors."},
    {"INTERACTIVE_UNKNOWN_COMMAND_ERROR", "Command parsing failed. Cause: %s"},
    {"INTERACTIVE_QUIT_TIPS", "Press `Ctrl+C` for new command line. Press `Ctrl+D` to exit interactive mode."},
    {"JSON_JMESPATH_QUERY_PRINT_ERROR",
     "The JMESPath query on JSON results failed. Original results will be output as is. Cause: %s"},
    {"CONFIG_HELP_TIPS", "Configuration management (adding, deleting, modifying profiles)."},
    {"UPDATE_USAGE_TIPS", "Upgrade %s to the latest version."},
    {"MODE_USAGE_TIPS", "Authentication mode. %s"},
    {"AUTH_ENCRYPT_USAGE_TIPS",
     "Whether the authentication information in the configuration file is encrypted for storage. %s default: %s."},
    {"OPERATE_USAGE_TIPS", "Operate. %s default: %s"},
    {"USAGE_TIPS", "Usage:"},
    {"SIMPLE_TIPS", "Sample:"},
    {"OPTIONS_TIPS", "Options:"},
    {"COMMON_OPTIONS_TIPS", "Common options:"},
    {"SYSTEM_COMMAND_TIPS", "System commands:"},
    {"AVAILABLE_SERVICES_TIPS", "Available services:"},
    {"PARAM_TYPE_NOT_DECLARED_TIPS", "Non-"},
    {"ERROR_CENTER_TABLE_PRODUCT_NAME_TIPS", "Product Name"},
    {"OPERATION_INVALID_ERROR", "Operation %s is not supported. See the 'Available Operations' listed below."},
    {"LOG_MAX_FILE_NUM_USAGE_TIPS",
     "Number of log files that can be retained. 0: All log files will be retained. Default: %s"},
    {"CONFIG_SSO_LOGIN_EXPIRED_ERROR",
     "SSO login authentication info has expired. Run `%s configure sso --cli-profile=%s` to log in again."},
    {"CONFIG_NO_SSO_LOGIN_ERROR",
     "Profile %s does not contain authentication info. Run `%s configure sso --cli-profile=%s` to log in via SSO."},
  };
  // Reads the English dictionary directly and not through GetMessage, so the result does not
  // depend on the language that is currently set.
  const msg::Catalogue& c = msg::Messages();
  for (const Case& k : cases) {
    const std::string_view* en = c.en.Find(k.key);
    // Guards the dereference on the next line. A key that was renamed or removed stops the test
    // here, and the rows after it are not compared in that run.
    ASSERT_NE(en, nullptr) << k.key;
    // Lets the loop continue after a difference, so a rewording that touches several texts is
    // reported in full. The failure prints both texts, and the key is added because two rows can
    // expect the same wording.
    EXPECT_EQ(*en, k.want) << k.key;
  }
}

// The English text of this key is "Non-", hyphen included, while the Chinese one is a single
// character with no hyphen and no blank. The length rules out a Chinese text that kept the hyphen,
// which the check for differing languages would let through.
TEST(MessageCatalogue, ChineseWordForAnUndeclaredType) {
  // Messages() hands out a reference that the other tests keep and use across statements, and the
  // pointer obtained here is likewise used after this statement has ended.
  const std::string_view* text = msg::Messages().cn.Find("PARAM_TYPE_NOT_DECLARED_TIPS");
  ASSERT_NE(text, nullptr);
  // Compares the encoded bytes, not a displayed character, so this source file and the one holding
  // the text must be stored in the same encoding.
  EXPECT_EQ(*text, "非");
}

// Checks the layout and the key phrases, not the full wording: the text is cut at its newlines,
// the number of lines is compared, and then each phrase is looked for in the line where it
// belongs. Sentences around the phrases can be reworded without touching this test, but moving a
// key to another line, or changing a bound or a default, cannot.
TEST(MessageCatalogue, WaiterOptionDescription) {
  // Six lines: the value format with an example, then one line per key with
  // its bounds and default.
  const std::string_view* found = msg::Messages().en.Find("PARAM_WAITER_TIPS");
  // Must stop the test when the key is missing, as the next line dereferences the pointer.
  ASSERT_NE(found, nullptr);
  std::string_view text = *found;
  struct Case {
    int line;
    std::string_view want;
  } cases[] = {
      {1, "server.status"}, {1, "ACTIVE"}, {1, "300"},
      {2, "expr: required, string"}, {2, "JMESPath"},
      {3, "to: required, string"},
      {4, "timeout: optional, integer"}, {4, "Min.: 1; max.: 600; default: 180"},
      {5, "interval: optional, integer"}, {5, "Min.: 2; max.: 10; default: 5"},
  };
  // Holds views into the catalogue text and not copies, which is fine here because the vector does
  // not outlive the test and the catalogue stays unchanged meanwhile.
  std::vector<std::string_view> lines;
  // Has no condition, because the last line has no newline behind it and must still be stored; the
  // way out is the break after the store. For "a\nb" the first round stores "a" and moves start to
  // 2, and the second finds no newline, stores "b" and leaves. An empty text would give one empty
  // line.
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    // On the last line end is npos, so the length becomes a huge number, and substr cuts it down
    // to what is left of the text. After a final newline start equals the size, which substr
    // accepts, and an empty line is added: six lines closed by a newline would count as seven and
    // fail below.
    lines.push_back(text.substr(start, end - start));
    // Has to stand after the store, or the last line would be lost, and before the next statement,
    // where npos + 1 would wrap to 0 and start the text over again.
    if (end == std::string_view::npos) break;
    // Skips the newline itself, so that no stored line begins with one.
    start = end + 1;
  }
  // An ASSERT because the loop below indexes the vector without a check of its own. The u makes
  // both sides of the comparison unsigned.
  ASSERT_EQ(lines.size(), 6u);
  for (const Case& k : cases) EXPECT_NE(lines[k.line].find(k.want), std::string_view::npos) << k.want;
}

}  // namespace
}  // namespace orvex::common
