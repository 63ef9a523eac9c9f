// The text source of tiempora.dta: UTF-8, one block per record.
//
//   # a comment
//   record 0: present indicative
//   form1a: I speak, you speak, he/she speaks
//
// A field's text is what follows "name:" and one optional blank, to the end
// of the line. "\\" is a backslash and "\xHH" the byte HH; "form1a[72]:"
// marks a text of exactly 72 bytes, a field that fills its bytes with no NUL.
// Records and fields left out are empty.
#pragma once

#include <string>
#include <vector>

#include "forms/forms.h"

struct SourceError {
  int line;
  std::string message;
};

// Fills `table` (zeroed first) from `source`. Returns every error found;
// the table is complete only when there are none. A source without any
// record is an error of line 0, which stands for the whole source. CR LF, LF
// and a lone CR all end a line. Messages quote the source's bytes as they
// stand: show them with harmless_text.
std::vector<SourceError> compile_source(const std::string& source, english table[FORM_RECORDS]);

// utf8: a field's bytes as the UTF-8 of their glyphs; ascii: every byte past
// ASCII as \xHH, for a terminal whose locale is not UTF-8.
enum class SourceCharacters { utf8, ascii };

// The source of `table` in canonical form: every record's header, its
// non-empty fields in order, a blank line between records, no comments.
// A field's text ends at its NUL; the bytes after it are not written.
std::string dump_source(const english table[FORM_RECORDS], SourceCharacters characters = SourceCharacters::utf8);
