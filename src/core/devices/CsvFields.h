#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::devices {

// Field routines of separated text lines. Fields are the texts between separators; a text that
// ends without a separator has one more field. Names compare without regard to (ASCII) case.

// 0-based position of the first field equal to name, or -1.
[[nodiscard]] int FindFieldIndex(std::string_view header, std::string_view name, char separator);

// Tries the names in order; the position of the first one present, or -1.
[[nodiscard]] int FindFieldIndexAny(std::string_view header, const std::vector<std::string>& names,
                                    char separator);

// The field at that position, or empty when the position is -1 or beyond the line. No quoting.
[[nodiscard]] std::string GetField(std::string_view line, int index, char separator);

// Device-list files may hold quoted fields: a value that contains the separator, a double quote
// or a line break is written in double quotes with inner quotes doubled. Every other value is
// written as it is, so files of the older unquoted form read the same.
[[nodiscard]] std::string QuoteField(std::string_view value, char separator);

// One field of a record as it stands in the text: a quoted field still has its quotes.
struct TCsvField {
  std::string_view Raw;
  bool Quoted = false;
  // The field's value: the quotes removed and inner doubled quotes made single.
  [[nodiscard]] std::string Text() const;
};

// Reads a text record by record, by the rules of SplitRecords, without holding more than the
// record at hand: a caller that keeps only some fields pays only for those.
class TCsvReader {
public:
  TCsvReader(std::string_view text, char separator) : FText(text), FSeparator(separator) {}

  // Reads the next record and hands its fields to visit(index, field) in order. False when no
  // record is left.
  template <typename TVisit> bool NextRecord(TVisit&& visit) {
    if (FPos >= FText.size())
      return false;
    if (IsLineBreak(FText[FPos])) {
      // An empty line is a record with one empty field, as a plain split gives.
      visit(std::size_t{0}, TCsvField{});
      SkipLineBreak();
      return true;
    }
    for (std::size_t index = 0;; ++index) {
      visit(index, ReadField());
      if (FPos >= FText.size())
        return true;
      if (FText[FPos] == FSeparator) {
        ++FPos;
        // A separator at the very end of a line ends the line's fields.
        if (FPos >= FText.size())
          return true;
        if (!IsLineBreak(FText[FPos]))
          continue;
      }
      SkipLineBreak();
      return true;
    }
  }

  // Bytes read so far.
  [[nodiscard]] std::size_t Position() const { return FPos; }

private:
  static bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
  void SkipLineBreak();
  TCsvField ReadField();

  std::string_view FText;
  char FSeparator;
  std::size_t FPos = 0;
};

// Spreadsheets run a cell that starts with "=", "+", "-" or "@" (and some take a leading tab or
// CR the same way) as a formula. A text value that starts so, and is not a plain number such as
// "-1" or "+3.5", is written with a leading apostrophe, which spreadsheets read as "this cell is
// text" and do not show. So that the reader can tell that apostrophe from one of the value, a
// value whose apostrophes are followed by such a character gets one more apostrophe too.
[[nodiscard]] bool NeedsFormulaGuard(std::string_view value);
[[nodiscard]] std::string GuardFormula(std::string_view value);
// The reverse of GuardFormula for a field read back: GuardFormula(v) reads as v for every v.
[[nodiscard]] std::string UnguardFormula(std::string value);

// One value as a cell of a file that spreadsheets open: malformed UTF-8 (text from the
// network) becomes U+FFFD, a formula is guarded (GuardFormula), then the cell is quoted as
// needed (QuoteField). Device-list files and the explorer's exports write every cell so.
[[nodiscard]] std::string SpreadsheetCell(std::string_view value, char separator);

// Splits a whole text into records of fields. A field that starts with a double quote is read as
// quoted when a closing quote follows that ends the field (before a separator, a line break or
// the end); otherwise the field is taken literally, as older files wrote it. Records end at
// CR LF, LF or a lone CR outside quotes; a final line break does not start another record.
[[nodiscard]] std::vector<std::vector<std::string>> SplitRecords(std::string_view text,
                                                                 char separator);

} // namespace ostrel::devices
