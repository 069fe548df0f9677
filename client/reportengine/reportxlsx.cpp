/*
 * Writes a MemTable to an xlsx workbook through libxlsxwriter in constant-memory mode, so cells
 * must go out in rising row order: captions on row 0, then records from row 2. One format per kind
 * of cell (plain, bold caption, date, date with time) is made once and shared by every cell of
 * that kind. Each libxlsxwriter error code is turned into a KelvadroError by check and fail. On
 * any exception the workbook is still closed, and the file is deleted when it did not exist before
 * the export.
 */
#include "client/reportengine/reportxlsx.h"

#include "client/data/kelvadroerror.h"

#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace report {

namespace {

// A cell holds at most this many characters.
constexpr int MaxCellChars = 32767;

// Carries the library's own message for the code, so every failure below reports it the same way.
[[noreturn]] void fail(lxw_error err)
{
    throw KelvadroError(QString::fromUtf8(lxw_strerror(err)));
}

void check(lxw_error err)
{
    if (err != LXW_NO_ERROR)
        fail(err);
}

// Taken by value so that the cut to the cell limit leaves the caller's string untouched; the cut
// happens before the UTF-8 conversion.
void writeText(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, QString text, lxw_format *fmt)
{
    if (text.size() > MaxCellChars)
        text.truncate(MaxCellChars);
    check(worksheet_write_string(ws, row, col, text.toUtf8().constData(), fmt));
}

// A spreadsheet date holds the years 1900 to 9999; other years stay readable as text.
bool writeDateTime(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const QDate &d, const QTime &t,
                   lxw_format *fmt)
{
    // Returning false instead of writing lets the caller fall back to text, e.g. a date in 1850 is
    // written as its text form.
    if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
        return false;
    // Milliseconds become a fraction of the second: 12:30:05.250 gives seconds 5.25.
    lxw_datetime dt{d.year(), d.month(),  d.day(),
                    t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(ws, row, col, &dt, fmt));
    return true;
}

} // namespace

void exportXlsx(const MemTable &table, const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    // Taken before anything is written, so the cleanup below removes only a file that this export
    // created.
    const bool existed = QFile::exists(fileName);
    lxw_workbook_options options{};
    // Constant-memory mode is why the loops below write row after row and never return to an
    // earlier row.
    options.constant_memory = LXW_TRUE; // rows go straight to disk, in order
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    // A null workbook means the file could not be set up; nothing has to be closed yet.
    if (!wb)
        throw KelvadroError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(fileName));
    try {
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        if (!ws)
            throw KelvadroError(QStringLiteral("Não foi possível criar a planilha."));
        lxw_format *cell = workbook_add_format(wb);
        format_set_border(cell, LXW_BORDER_THIN);
        lxw_format *caption = workbook_add_format(wb);
        format_set_border(caption, LXW_BORDER_THIN);
        format_set_bold(caption);
        // Dates are date cells shown day/month/year; a moment of the day also shows its time.
        lxw_format *date = workbook_add_format(wb);
        format_set_border(date, LXW_BORDER_THIN);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format *dateTime = workbook_add_format(wb);
        format_set_border(dateTime, LXW_BORDER_THIN);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

        const QVector<MemFieldDef> &fields = table.fieldDefs();
        for (int c = 0; c < fields.size(); ++c) {
            writeText(ws, 0, lxw_col_t(c), fields[c].name, caption);
            // Width from the longer of caption and field size, kept within 8 to 60; e.g. caption
            // "Codigo" (6) with size 13 gives 13, and the column is set to 15 with the 2 of
            // padding.
            int chars = std::clamp(std::max(int(fields[c].name.size()), fields[c].size), 8, 60);
            // Room for the whole date, or a date cell shows only "#".
            if (fields[c].type == FieldType::Date)
                chars = std::max(chars, 10);
            else if (fields[c].type == FieldType::DateTime)
                chars = std::max(chars, 19);
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), chars + 2, nullptr));
        }
        // Row 1 stays blank; the records start on row 2.
        for (int r = 0; r < table.RecordCount(); ++r) {
            // r + 2 skips the blank row 1: record 0 lands on row 2.
            const lxw_row_t row = lxw_row_t(r + 2);
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant v = table.valueAt(r, c);
                const lxw_col_t col = lxw_col_t(c);
                // Null or invalid values still get the bordered cell, so the grid has no gaps.
                if (!v.isValid() || v.isNull()) {
                    check(worksheet_write_blank(ws, row, col, cell));
                    continue;
                }
                switch (fields[c].type) {
                case FieldType::Integer:
                case FieldType::Float: {
                    // NaN or infinity cannot be stored as a spreadsheet number, so such a value
                    // becomes an empty cell.
                    const double d = v.toDouble();
                    if (std::isfinite(d))
                        check(worksheet_write_number(ws, row, col, d, cell));
                    else
                        check(worksheet_write_blank(ws, row, col, cell));
                    break;
                }
                case FieldType::Date:
                    // A date alone is written at midnight with the date-only format; years out of
                    // range fall back to the table's text form.
                    if (!writeDateTime(ws, row, col, v.toDate(), QTime(0, 0), date))
                        writeText(ws, row, col, MemTable::textOf(v, fields[c].type), cell);
                    break;
                case FieldType::DateTime: {
                    const QDateTime dt = v.toDateTime();
                    const QTime t = dt.time();
                    // A moment at exactly midnight is shown with the date-only format.
                    if (!writeDateTime(ws, row, col, dt.date(), t,
                                       t == QTime(0, 0) ? date : dateTime))
                        writeText(ws, row, col, MemTable::textOf(v, fields[c].type), cell);
                    break;
                }
                // Binary contents are never exported; the cell stays empty but bordered.
                case FieldType::Blob:
                    check(worksheet_write_blank(ws, row, col, cell));
                    break;
                // Every other type, booleans and texts included, goes as the text MemTable::textOf
                // gives for it.
                default:
                    writeText(ws, row, col, MemTable::textOf(v, fields[c].type), cell);
                    break;
                }
            }
        }
    } catch (...) {
        // Closing writes the file; a failed export must leave none behind.
        workbook_close(wb);
        if (!existed)
            QFile::remove(fileName);
        // The original exception goes on; the result of the close in this path is ignored.
        throw;
    }
    // On success the close is what writes the file, so its errors are checked here; failing to
    // create the file or its temporary file gets the same message as a failed open.
    const lxw_error err = workbook_close(wb);
    if (err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE)
        throw KelvadroError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(fileName));
    check(err);
}

} // namespace report
