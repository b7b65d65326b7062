// Grid tests on the suite's own schema: a fresh SQLite file from db/schema.sql with a small table
// of customers (a name with a blank, towns, dates, amounts, a long note), gDB opened on it for
// the login "sa", and the running program set to a name and command line of the test's choice.
#pragma once

#include "core/esquema_fixture.h"
#include "grids/control/column_choice.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/frm_campos.h"
#include "platform/grid/flex_grid.h"

#include <QStringList>

namespace gridsuite
{

inline const QString kSqlClientes =
    QStringLiteral("SELECT ID, [Nombre Cliente], CIUDAD, ALTA, SALDO, OBS FROM V_GRILLA_CLIENTES");

class GridSuite : public esquematest::BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        ejecutar({
            "CREATE TABLE V_GRILLA_CLIENTES (ID int NOT NULL PRIMARY KEY, [Nombre Cliente] "
            "varchar(40) NULL, CIUDAD varchar(30) NULL, ALTA datetime NULL, SALDO decimal(12,2) "
            "NULL, OBS varchar(60) NULL)",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (1, 'Ana Pérez', 'Rosario', '2024-03-15', "
            "10.5, 'Frigorífico del Sur, Sucursal Norte')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (2, 'Bruno Díaz', 'Santa Fe', '2024-03-16', 20, "
            "'sin novedad')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (3, 'Mariana Gil', 'Paraná', '2024-03-15', 30, "
            "'')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (4, 'Carlos Ruiz', 'Rosario', '2024-04-01', 40, "
            "'Calle O''Higgins 123')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (5, 'Diana Sosa', 'Córdoba', '2024-04-02', 50, "
            "'paga en término')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (6, 'Emilio Paz', 'Santa Fe', '2024-04-03', 60, "
            "'')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (7, 'Fabiana Luna', 'Rafaela', '2024-05-10', 70, "
            "'')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (8, 'Gustavo Ríos', 'Rosario', '2024-05-11', 80, "
            "'O''Higgins también')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (9, 'Hernán Vega', 'Santa Ana', '2024-05-12', "
            "90, '')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (10, 'Ivana Toro', 'Esperanza', '2024-06-01', "
            "100, '')",
        });
        usarPrograma(QStringLiteral("Planillas"),
                     QStringLiteral("@Server=sqlite; @DbName=suite; @Usuario=ana; "
                                    "@Password=secreto; @Caja=1;"));
    }

    void TearDown() override
    {
        grids::setProgramaEnCurso(nullptr);
        grids::FrmCampos::setModalHook(nullptr);
        BaseSuite::TearDown();
    }

    static void usarPrograma(const QString& nombre, const QString& linea)
    {
        grids::setProgramaEnCurso([nombre, linea] {
            return grids::ProgramaEnCurso{nombre, linea};
        });
    }

    // A loaded full-face grid on the customers, `pageSize` rows a page.
    static void cargar(grids::DmDbGrid& grid, int pageSize, bool columnas = false,
                       const QString& sql = kSqlClientes)
    {
        grid.setColumnas(columnas);
        grid.setSql(sql);
        grid.setPrimaryKey(QStringLiteral("ID"));
        grid.setPageSize(pageSize);
        grid.LoadDmDBGrid();
    }

    // The header titles after the row numbers.
    static QStringList titulos(const grids::DmDbGrid& grid)
    {
        QStringList out;
        const platform::FlexGrid& g = *grid.MSFlexGrid1;
        for (int c = 1; c < g.Cols(); ++c)
            out << g.TextMatrix(0, c);
        return out;
    }

    // The cells of the column titled `titulo`, rows 1 and down.
    static QStringList columna(const grids::DmDbGrid& grid, const QString& titulo)
    {
        const platform::FlexGrid& g = *grid.MSFlexGrid1;
        QStringList out;
        for (int c = 1; c < g.Cols(); ++c) {
            if (g.TextMatrix(0, c) != titulo)
                continue;
            for (int r = 1; r < g.Rows(); ++r)
                out << g.TextMatrix(r, c);
        }
        return out;
    }
};

} // namespace gridsuite
