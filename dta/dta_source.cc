#include "dta/dta_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "console/cp437.h"
#include "console/utf8.h"

namespace {

// The value of a hexadecimal digit; -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character as U+XXXX, for messages.
std::string hex_code(char32_t ch) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
  return buffer;
}

// Turns a field's source text into code page 437 bytes; empty `error` when
// it converts.
std::string field_bytes(std::string_view text, std::string& error) {
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\\') {
      if (at + 1 < text.size() && text[at + 1] == '\\') {
        bytes += '\\';
        at += 2;
        continue;
      }
      int high = at + 3 < text.size() && text[at + 1] == 'x' ? hex_digit(text[at + 2]) : -1;
      int low = high >= 0 ? hex_digit(text[at + 3]) : -1;
      if (low < 0) {
        error = "unknown escape: write \\\\ for a backslash and \\xHH for the byte HH";
        return {};
      }
      if (high == 0 && low == 0) {
        error = "\\x00 cannot be in a field: it would end the text";
        return {};
      }
      bytes += static_cast<char>(high << 4 | low);
      at += 4;
      continue;
    }
    size_t start = at;
    char32_t ch = next_utf8(text, at);
    if (ch == NOT_UTF8) {
      error = "not UTF-8 text";
      return {};
    }
    int code = unicode_to_cp437(ch);
    if (code <= 0) {
      error = "'" + std::string(text.substr(start, at - start)) + "' (" + hex_code(ch) +
              ") is not in code page 437";
      return {};
    }
    bytes += static_cast<char>(code);
  }
  return bytes;
}

// The index of the field of that name in FIELD_NAMES; -1 when none has it.
int field_index(std::string_view name) {
  for (int i = 0; i < FIELD_COUNT; ++i)
    if (name == FIELD_NAMES[i].name) return i;
  return -1;
}

// The record a header names: one or two digits, 0 to 14; -1 otherwise.
int record_index(std::string_view number) {
  if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != number.npos)
    return -1;
  int index = std::stoi(std::string(number));
  return index < FORM_RECORDS ? index : -1;
}

// `s` without its leading blanks and tabs.
std::string_view trim_left(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

struct ParseState {
  english* table = nullptr;
  std::vector<SourceError> errors;
  int line_number = 0;
  int record = -1;  // the record the field lines belong to
  bool bad_header = false;
  int record_line[FORM_RECORDS] = {};  // where each record's header was
  bool field_seen[FORM_RECORDS][FIELD_COUNT] = {};
};

// Records an error of the line being read.
void fail(ParseState& state, std::string message) {
  state.errors.push_back({state.line_number, std::move(message)});
}

// A "record N: tense" line: `rest` is what follows "record ".
void parse_header(ParseState& state, std::string_view rest) {
  size_t colon = rest.find(':');
  std::string_view number = rest.substr(0, colon);
  std::string_view name = colon == rest.npos ? "" : trim_left(rest.substr(colon + 1));
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  state.record = -1;
  state.bad_header = true;
  int index = record_index(number);
  if (index < 0) return fail(state, "unknown record '" + std::string(number) + "': records are 0 to 14");
  if (!name.empty() && name != TENSE_NAMES[index])
    return fail(state, "record " + std::to_string(index) + " is the " + TENSE_NAMES[index] + ", not '" +
                           std::string(name) + "'");
  if (state.record_line[index])
    return fail(state, "record " + std::to_string(index) + " is given twice (first on line " +
                           std::to_string(state.record_line[index]) + ")");
  state.record_line[index] = state.line_number;
  state.record = index;
  state.bad_header = false;
}

// A "formXY: text" line, its name ending at `colon`.
void parse_field(ParseState& state, std::string_view line, size_t colon) {
  std::string_view name = line.substr(0, colon);
  bool full = name.ends_with("[72]");
  if (full) name.remove_suffix(4);
  int index = field_index(name);
  if (index < 0)
    return fail(state, "unknown field '" + std::string(line.substr(0, colon)) +
                           "': fields are form1a, form1b, form2a, form2b, form3a and form3b");
  if (state.record < 0) {
    // Under a header in error the fields have no record; that error covers them.
    if (!state.bad_header) fail(state, std::string(name) + " comes before any 'record N: tense' line");
    return;
  }
  if (state.field_seen[state.record][index])
    return fail(state, std::string(name) + " of record " + std::to_string(state.record) + " is given twice");
  state.field_seen[state.record][index] = true;
  std::string_view text = line.substr(colon + 1);
  if (text.starts_with(' ')) text.remove_prefix(1);
  std::string error;
  std::string bytes = field_bytes(text, error);
  if (!error.empty()) return fail(state, error);
  if (full && bytes.size() != FIELD_BYTES)
    return fail(state, std::string(name) + "[72] must be exactly 72 bytes, not " + std::to_string(bytes.size()));
  if (!full && bytes.size() > FIELD_BYTES - 1)
    return fail(state, std::string(name) + " is " + std::to_string(bytes.size()) + " bytes: a field holds at most 71");
  std::memcpy(state.table[state.record].*FIELD_NAMES[index].field, bytes.data(), bytes.size());
}

// One line of the source: blank, a comment, a header or a field.
void parse_line(ParseState& state, std::string_view line) {
  std::string_view content = trim_left(line);
  if (content.empty() || content.front() == '#') return;
  if (content.starts_with("record ")) return parse_header(state, content.substr(7));
  size_t colon = content.find(':');
  if (colon == content.npos) return fail(state, "expected 'record N: tense', 'formXY: text' or a '#' comment");
  parse_field(state, content, colon);
}
// Appends a field's bytes as source text, escaping what would not read back as the same bytes.
void append_field_text(std::string& out, const char* text, size_t length, SourceCharacters characters) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    bool last = i + 1 == length;
    bool escaped = b < 32 || b == 127 || b == 255 || (b == ' ' && last) ||
                   (b > 127 && characters == SourceCharacters::ascii);
    if (b == '\\') {
      out += "\\\\";
    } else if (escaped) {
      // Control codes, the no-break space and a trailing blank would be
      // invisible or lost in an editor; past ASCII, the bytes of glyphs could
      // act on a terminal that does not decode UTF-8.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      out += escape;
    } else {
      append_utf8(out, cp437_to_unicode(b));
    }
  }
}
}  // namespace

std::vector<SourceError> compile_source(const std::string& source, english table[FORM_RECORDS]) {
  std::memset(table, 0, FORMS_FILE_BYTES);
  ParseState state;
  state.table = table;
  std::string_view rest = source;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte order mark
  while (!rest.empty()) {
    ++state.line_number;
    // CR LF, LF and a lone CR each end a line.
    size_t end = rest.find_first_of("\r\n");
    parse_line(state, rest.substr(0, end));
    if (end == rest.npos) break;
    rest.remove_prefix(rest.substr(end).starts_with("\r\n") ? end + 2 : end + 1);
  }
  bool no_record = std::all_of(std::begin(state.record_line), std::end(state.record_line),
                               [](int line) { return line == 0; });
  if (state.errors.empty() && no_record)
    state.errors.push_back({0, "no 'record N: tense' line: a source holds at least one record"});
  return state.errors;
}

std::string dump_source(const english table[FORM_RECORDS], SourceCharacters characters) {
  std::string out;
  for (int r = 0; r < FORM_RECORDS; ++r) {
    if (r > 0) out += '\n';
    out += "record " + std::to_string(r) + ": " + TENSE_NAMES[r] + "\n";
    for (const FieldName& f : FIELD_NAMES) {
      const char(&text)[FIELD_BYTES] = table[r].*f.field;
      size_t length = field_length(text);
      if (length == 0) continue;
      out += f.name;
      out += length == FIELD_BYTES ? "[72]: " : ": ";
      append_field_text(out, text, length, characters);
      out += '\n';
    }
  }
  return out;
}
