// Reads a saved .xlsx workbook back with python3 and openpyxl (run through QProcess), so tests
// check what a real reader finds: values, cached formula results, formats, fonts, fills, borders
// and column widths. Header-only, shared by the platform and grid tests.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace readback
{

struct CellRead {
    QString type; // "n" number, "s" text, "f" formula, "datetime", "date", "time", "b", "none"
    QJsonValue value;
    QString cachedType; // the same for the cached result (data_only)
    QJsonValue cached;
    QString format;
    bool bold = false;
    double size = 0;
    QString color;  // "FFFF0000", or empty
    QString fill;   // solid fill colour, or empty
    QString border; // left edge style ("thin"), or empty

    double number() const { return value.toDouble(); }
    QString text() const { return value.toString(); }
};

struct BookRead {
    QString error; // not empty when the workbook could not be read
    QStringList sheets;
    QJsonObject cells;         // sheet -> ref -> cell
    QJsonObject widths;        // sheet -> letter -> width
    QJsonObject columnFormats; // sheet -> letter -> number format other than General

    bool has(const QString& ref, const QString& sheet = QStringLiteral("Hoja1")) const
    {
        return cells.value(sheet).toObject().contains(ref);
    }
    // The cell at `ref` of `sheet` (a cell never written reads as type "none").
    CellRead cell(const QString& ref, const QString& sheet = QStringLiteral("Hoja1")) const
    {
        const QJsonObject o = cells.value(sheet).toObject().value(ref).toObject();
        CellRead c;
        c.type = o.value(QStringLiteral("value"))
                     .toObject()
                     .value(QStringLiteral("t"))
                     .toString(QStringLiteral("none"));
        c.value = o.value(QStringLiteral("value")).toObject().value(QStringLiteral("v"));
        c.cachedType = o.value(QStringLiteral("cached"))
                           .toObject()
                           .value(QStringLiteral("t"))
                           .toString(QStringLiteral("none"));
        c.cached = o.value(QStringLiteral("cached")).toObject().value(QStringLiteral("v"));
        c.format = o.value(QStringLiteral("format")).toString();
        c.bold = o.value(QStringLiteral("bold")).toBool();
        c.size = o.value(QStringLiteral("size")).toDouble();
        c.color = o.value(QStringLiteral("color")).toString();
        c.fill = o.value(QStringLiteral("fill")).toString();
        c.border = o.value(QStringLiteral("border")).toString();
        return c;
    }
    // The custom width of a column (0 when hidden), or -1 when it has the default width.
    double width(const QString& letter, const QString& sheet = QStringLiteral("Hoja1")) const
    {
        return widths.value(sheet).toObject().value(letter).toDouble(-1);
    }
    // The number format a whole column was given ("" when none).
    QString columnFormat(const QString& letter,
                         const QString& sheet = QStringLiteral("Hoja1")) const
    {
        return columnFormats.value(sheet).toObject().value(letter).toString();
    }
    int cellCount(const QString& sheet = QStringLiteral("Hoja1")) const
    {
        return int(cells.value(sheet).toObject().size());
    }
};

inline QString python()
{
    // The system's interpreter carries the distribution's openpyxl.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline BookRead readWorkbook(const QString& path)
{
    static const char* script = R"PY(
import sys, json, datetime, openpyxl
p = sys.argv[1]
wf = openpyxl.load_workbook(p)
wv = openpyxl.load_workbook(p, data_only=True)
def enc(v):
    if isinstance(v, datetime.datetime): return {"t": "datetime", "v": v.isoformat()}
    if isinstance(v, datetime.date): return {"t": "date", "v": v.isoformat()}
    if isinstance(v, datetime.time): return {"t": "time", "v": v.isoformat()}
    if isinstance(v, bool): return {"t": "b", "v": v}
    if isinstance(v, (int, float)): return {"t": "n", "v": v}
    if v is None: return {"t": "none", "v": None}
    s = str(v)
    if s.startswith("="): return {"t": "f", "v": s}
    return {"t": "s", "v": s}
out = {"sheets": wf.sheetnames, "cells": {}, "widths": {}, "colformats": {}}
for name in wf.sheetnames:
    a = wf[name]; b = wv[name]; cells = {}
    for row in a.iter_rows():
        for c in row:
            if c.value is None and not c.has_style: continue
            f = c.font; fill = c.fill
            color = f.color.rgb if f.color is not None and isinstance(f.color.rgb, str) else None
            solid = fill.fgColor.rgb if fill.fill_type == "solid" and isinstance(fill.fgColor.rgb, str) else None
            cells[c.coordinate] = {"value": enc(c.value), "cached": enc(b[c.coordinate].value),
                "format": c.number_format, "bold": bool(f.b), "size": f.sz, "color": color,
                "fill": solid, "border": c.border.left.style}
    out["cells"][name] = cells
    out["widths"][name] = {k: (0 if d.hidden else d.width) for k, d in a.column_dimensions.items() if d.customWidth or d.hidden or d.width == 0}
    out["colformats"][name] = {k: d.number_format for k, d in a.column_dimensions.items() if d.number_format != "General"}
print(json.dumps(out))
)PY";
    BookRead book;
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        book.error = QString::fromUtf8(p.readAllStandardError());
        if (book.error.isEmpty())
            book.error = QStringLiteral("python did not finish");
        return book;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const auto& s : o.value(QStringLiteral("sheets")).toArray())
        book.sheets.append(s.toString());
    book.cells = o.value(QStringLiteral("cells")).toObject();
    book.widths = o.value(QStringLiteral("widths")).toObject();
    book.columnFormats = o.value(QStringLiteral("colformats")).toObject();
    return book;
}

} // namespace readback
