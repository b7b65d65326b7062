// The translator's tokenizer: SQL Server text → tokens (words, [names], quoted and N'' texts,
// @variables, numbers, operators). Comments are dropped; each token remembers whether a line
// break or a blank stood before it, which the batch splitter needs for GO lines.
#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace sqlite
{

// A statement the translator cannot turn into SQLite; the text names the problem.
class TranslateError : public std::runtime_error
{
  public:
    explicit TranslateError(const QString& what, int native = 0)
        : std::runtime_error(what.toStdString()), native_(native)
    {
    }
    QString text() const { return QString::fromStdString(what()); }
    // SQL Server's native error number where the server refuses the batch with its own (264:
    // a column set twice); 0 for a statement the translator cannot read (a syntax error).
    int native() const { return native_; }

  private:
    int native_ = 0;
};

struct Token {
    enum Kind {
        Word,      // keyword or plain name: SELECT, dbo, TA_USUARIOS
        Name,      // [bracketed] or "double-quoted" name; `text` holds the name itself
        Text,      // 'quoted' or N'quoted' text; `text` holds the value, quotes undone
        Number,    // 12, 1.5, .5, 1e3
        Variable,  // @name or @@name; `text` keeps the at signs
        Operator,  // + - * / % = < > <= >= <> != ( ) , . ; and the rest
        Binary,    // 0x1F00: `text` holds SQLite's spelling X'1F00' (odd digits get a leading 0)
        Parameter, // a literal value taken out of the batch (parameters.h): `text` holds its
                   // SQLite spelling, ?N or CAST(?N AS REAL); `value` its index
    };
    Kind kind = Word;
    QString text;
    const QString* key = nullptr; // a Word the rewrites know: its text in capitals (one shared
                                  // copy for all tokens), else null
    bool keyword = false;         // a Word that is a reserved word (isKeyword)
    bool lineBefore = false;      // a line break stood between the previous token and this one
    bool spaceBefore = false;     // any white space (or a comment) stood before it
    bool national = false;        // a Text written N'…' (an nvarchar, two bytes a character)
    int position = 0;             // offset in the batch text
    int value = -1;               // a Parameter: index of the value taken out

    // A Word (or Operator) equal to `word`, without regard to case. `word` is given in capitals
    // and is one of the words the tokenizer knows (knownWords in tokenizer.cpp).
    bool is(const char* word) const;
    // A Word spelled `word`, without regard to case: any word, known to the tokenizer or not.
    bool isWord(const char* word) const
    {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // An Operator spelled `op` (one or two characters).
    bool isOp(const char* op) const
    {
        if (kind != Operator || text.isEmpty() || text[0].unicode() != uchar(op[0]))
            return false;
        return text.size() == 1 ? op[1] == 0
                                : op[1] != 0 && text[1].unicode() == uchar(op[1]) && op[2] == 0;
    }
    QString upper() const { return key ? *key : text.toUpper(); }
    // Makes this token the word (or operator) `w`.
    void setWord(QStringView w);
    void setWord(QLatin1String w) { setWord(QStringView(QString(w))); }
};

using Tokens = QList<Token>;

// Whether `upperWord` is a reserved word of the statements we translate (never a column or
// function name).
bool isKeyword(const QString& upperWord);

// Whether `c` continues a word of a statement: a letter, a digit, _ @ # or $.
bool isWordChar(QChar c);

// Throws TranslateError for an unterminated text, [name] or comment, or a character SQL
// Server would not accept.
Tokens tokenize(const QString& sql);

// Where the text or number token `t` of `sql` ends in it: the index after its closing quote or its
// last character.
int literalEnd(const QString& sql, const Token& t);

// SQL text of one token as SQLite reads it: texts quoted with inner quotes doubled, names
// double-quoted.
QString tokenSql(const Token& t);

} // namespace sqlite
