// Literal values taken out of a batch's INSERT … VALUES rows, so that batches that differ only in
// those values (a box, a line, a row copied) share one translation and one prepared statement:
// the values are bound to the statement instead of written into its text.
#pragma once

#include "platform/sqlite/batch.h"
#include "platform/sqlite/tokenizer.h"
#include "platform/sqlite/tsql_dates.h"

#include <optional>

namespace sqlite
{

// How one value taken out reaches its column; the kind is the literal's, the fit is decided
// when the batch's shape is translated (as for a literal, fitValueToColumn).
struct ValueSlot {
    enum Fit {
        AsWritten, // bound as the literal reads
        Date,      // a date text: bound in the stored form, kept as `keeping` says
        Padded,    // a char(n) text: bound blank-padded to `width`
        Scaled,    // a number into a decimal column: bound rounded to `width` decimals, refused
                   // when its whole part has more than `whole` digits
        Ranged,    // a number into an integer column: bound when whole and within `low`…`high`
    };
    Parameter::Kind kind = Parameter::Text;
    Fit fit = AsWritten;
    int width = 0;
    int whole = 0;
    tsql::DateKeeping keeping = tsql::DateKeeping::Ticks;
    qint64 low = 0;
    qint64 high = 0;
};

struct Parameterized {
    QString shape;               // the batch's text, each value taken out marked by its kind
    Tokens tokens;               // the batch's tokens
    QList<int> taken;            // the indexes of the literal tokens taken out, in order
    QList<ValueSlot> valueSlots; // one per value, its kind set
};

// The values of the batch's INSERT … VALUES rows that are one text or plain number literal each,
// taken out of `tokens` (the tokens of `tsql`); nothing when there are none, or too many, or the
// batch writes a parameter of its own ("?" or ":").
std::optional<Parameterized> parameterize(const QString& tsql, Tokens tokens);

// The batch's tokens with each value taken out a Parameter token (?N), to translate its shape.
Tokens withParameters(const Parameterized& p);

// The values of `p` to bind, fitted as `valueSlots` say; false when one cannot be bound that way
// (a date text the stored form does not read): the batch is then translated with its values
// written in.
bool bindValues(const QList<ValueSlot>& valueSlots, const Parameterized& p, QList<Parameter>& out);

// The tokens of a statement written with "?" placeholders, the Nth "?" made the Parameter token
// of the Nth value, of the kind given (a NULL is translated as a text: it is bound as NULL
// whatever its column); `valueSlots` receives one slot per value. Nothing when the count of "?"
// differs from that of `kinds`.
std::optional<Tokens> withPlaceholders(Tokens tokens, const QList<Parameter::Kind>& kinds,
                                       QList<ValueSlot>& valueSlots);

// Fits one value to its column as `slot` says. 0, or SQL Server's native error for a value that
// cannot be stored that way (241 a date text the stored form does not read, 8115 a number out of
// an integer column's range or with decimals, or too large for a decimal column).
int fitValue(const ValueSlot& slot, Parameter& value);
// SQL Server's text of the error fitValue() gave for `value` and `slot`.
QString fitError(const ValueSlot& slot, const Parameter& value, int native);

// Translates a batch whose tokens hold Parameter tokens, setting in `valueSlots` how each value
// reaches its column.
Translation translate(const Tokens& tokens, const ColumnLookup& columns,
                      QList<ValueSlot>& valueSlots);

} // namespace sqlite
