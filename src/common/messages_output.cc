// Texts of the output options and of result printing.
#include "common/messages_groups.h"

namespace orvex::common::msg {
namespace {

// ROWS_PARAM_OUT_RANGE_ERROR takes parameter, field, array length and current index, in that
// order: a length of 3 and an index of 5 read "the array length is 3. Current index: 5." Both are
// numbers, so swapping them still gives a plausible sentence, and counting placeholders does not
// reveal it. OUTPUT_UNKNOW_ERROR takes only the output kind, while OUTPUT_KNOWN_ERROR takes the
// kind and then the cause. Option names such as cli-output-rows and cli-output-num stand in the
// texts as plain words, so renaming an option means editing both columns.
constexpr Text kOutputTexts[] = {
    {"OUTPUT_UNKNOW_ERROR", "JSON结果将按原样输出。原因：%s输出出错。",
     "The JSON result will be output as is. Cause: %s output error."},
    {"OUTPUT_KNOWN_ERROR", "JSON结果将按原样输出。%s输出出错，原因：%s",
     "The JSON result will be output as is. %s output error. Cause: %s"},
    {"OUTPUT_CHANGE_TERMINAL_ERROR", "获取终端宽度失败，将使用默认宽度。如果显示错乱，请调整命令窗口的宽度。",
     "Failed to get terminal width. The default width will be used. If characters are unreadable, adjust "
     "the command window width."},
    {"PARAM_MISSING_ERROR", "缺少必填参数%s。", "The %s parameter is required."},
    {"TOO_MANY_COLUMNS_TO_DISPLAY_ERROR", "列数过多。", "Too many columns."},
    {"GET_TABLE_COLS_WIDE_ERROR", "获取表格列宽失败。", "Failed to get the column widths of the table."},
    {"GET_TABLE_COLS_CONTENT_ERROR", "获取表格列内容失败。", "Failed to get the column contents of the table."},
    {"OUTPUT_ROWS_PARAM_INCORRECT_ERROR", "参数%s中，%s为空。", "In parameter %s, %s is null."},
    {"OUTPUT_ROWS_PARAM_NOT_ARRAY_ERROR", "参数%s包含非数组字段（%s）。",
     "The %s parameter contains a non-array field (%s)."},
    {"UNSUPPORTED_PRINT_ERROR", "不支持的打印类型：%s", "Unsupported print type: %s"},
    {"UNSUPPORTED_PRINT_FORMAT_ERROR", "不支持%s输出模式。", "%s output mode is not supported."},
    {"NOT_SPECIFY_COLUMN_FIELD_ERROR", "未指定要输出的列字段。", "No column field is specified for the output."},
    {"NOT_ROOT_ELEMENT_ERROR", "参数%s不包含根元素，请输入cli-output-rows指定打印层级。",
     "The %s parameter does not contain the root element. Enter cli-output-rows to specify the print "
     "level."},
    {"ROWS_PARAM_OUT_RANGE_ERROR", "参数%s包含错误的字段（%s）：数组下标越界，数组长度为%s，当前下标为%s。",
     "The %s parameter contains an incorrect field (%s). The array index is out of range and the array "
     "length is %s. Current index: %s."},
    {"OUTPUT_ROWS_EXPRESSION_ERROR", "参数%s缺少“%s”。", "Parameter %s is missing '%s'."},
    {"TABLE_OUTPUT_NOT_SLICE_ERROR", "要打印的数据不是数组。", "The data to print is not an array."},
    {"PARAM_INVALID_VALUE_ERROR", "%s不正确。", "Incorrect %s."},
    {"ROWS_PARAM_INDEX_ERROR", "%s中，字段%s的下标（%s）不正确。",
     "In %s, the %s field has an incorrect index (%s)."},
    {"OUTPUT_ROWS_SYNTAX_ERROR", "%s的值不正确。", "The value of %s is incorrect."},
    {"OUTPUT_PARAM_INVALID_ERROR", "参数%s的值不正确，原因：%s", "Parameter %s is an incorrect value. Cause: %s"},
    {"OUTPUT_ROWS_CN_COLON_ERROR", "%s的值包含无效字符。", "The value of %s contains invalid characters."},
    {"OUTPUT_ROWS_BRACKET_ERROR", "%s的值缺少“[”，或多了“]”。",
     "The value of %s is missing '[', or has an extra ']'."},
    {"OUTPUT_ROWS_BRACKET_MISSING_ERROR", "%s的值缺少“[”或“]”。", "The value of %s is missing '[' or ']'."},
    {"OLD_INPUT_ROWS_SYNTAX_ERROR", "%s的值只能包含逗号（,）、点号（.）和方括号（[]）。",
     "The value of %s can only contain commas (,), periods (.), and square brackets ([])."},
    {"ROOT_ELEMENT_EXPLAIN_ERROR", "缺少参数cli-output-rows，将只打印根元素。",
     "Parameter cli-output-rows is missing. Only the root element will be printed."},
    {"NUM_ONLY_IN_TABLE_ERROR", "参数cli-output-num仅用于指定表格输出时是否打印行号。",
     "Parameter cli-output-num only specifies whether to print the row numbers during table output."},
    {"CLI_OUTPUT_FIRST_TIPS", "指定输出模式时，参数cli-output/cli-query优先于%s。",
     "Parameters cli-output/cli-query override %s when specifying output mode."},
    {"EMPTY_DATA_TO_PRINT_ERROR", "没有可打印的数据。", "No data to print."},
    {"REQUEST_DIAGNOSIS_TIPS", "请求诊断如下：", "Diagnose the request as follows:"},
    {"JSON_OR_XML_PARSE_FAIL_PRINT_ERROR", "%s数据无法格式化，将按原样输出。原因：%s",
     "The %s data cannot be formatted and will be output as is. Cause: %s"},
    {"JSON_TOO_LARGE_TO_INDENT_TIPS", "JSON数据将按原样输出：格式化后将超过%s字节。",
     "The JSON data is output as is: re-indented, it would exceed %s bytes."},
    {"OUTPUT_OUT_OF_MEMORY_ERROR", "内存不足，无法输出响应。", "Not enough memory to output the response."},
    {"JSON_JMESPATH_QUERY_PRINT_ERROR", "对JSON结果的JMESPath查询失败，将按原样输出原始结果。原因：%s",
     "The JMESPath query on JSON results failed. Original results will be output as is. Cause: %s"},
};

}  // namespace

// A missing key gives an empty text even when arguments are passed, so a group that was never
// registered fails silently: there is no exception, and neither the key nor the arguments appear
// in the output.
void outPutParamDictCN(Catalogue& c) { c.Set(Lang::CN, kOutputTexts); }
// The Lang value is all that separates this function from the Chinese one. If both passed CN, the
// second call would only repeat keys that are already set, which a dictionary refuses, and the
// English dictionary would lack the whole group.
void outPutParamDictEN(Catalogue& c) { c.Set(Lang::EN, kOutputTexts); }

}  // namespace orvex::common::msg
