// The column catalogue of the grid's base statement: the probe that reads its field list, and
// the lists derived from the fields (select list, all names, date positions, search columns).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace grids
{

// The statement that reads the base statement's fields: the statement before its ORDER BY, with
// TOP 1 after every SELECT (and its DISTINCT or ALL) that has no TOP of its own.
QString probeStatement(const QString& sql);

struct CatalogField {
    QString name;
    int type = 0; // ADO field type (ado::DataTypeEnum)
};

struct CatalogInput {
    bool fullFace = true;
    bool choiceMode = false; // a column choice is in force (`CamposSel` not blank)
    bool oracle = false;     // amounts convert with Oracle's CAST
    QString probe;           // the probe's text, for the amounts it names after " AS "
    QString primaryKey;      // "ID" stands in for an empty key
    int formatDate = 103;
    QString camposElegidos; // the chosen names, choice mode
};

struct Catalog {
    QString campos;          // `Campos`
    QString camposTodos;     // `CamposTodos`
    QString posicionesFecha; // "|n|" per date column (catalogue mode; appended by the caller)
    QStringList busqueda;    // `CboFiltroCampo`'s entries after "Todos"
    QStringList fechas;      // names of the listed date columns
};

Catalog buildCatalog(const QList<CatalogField>& fields, const CatalogInput& in);

} // namespace grids
