// A statement's rows handed one at a time by the data port: the rows and values a whole read
// gives, whether the engine steps them as they come or they are read whole; a refused statement
// hands none; a link lost before the first row is opened again and the rows handed once, one lost
// part-way ends the rows with its failure and never hands a row twice.
#include "core/datos/puerto_datos.h"
#include "support/connection_faults.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace
{

constexpr int kFilas = 40;

class PuertoRecorrer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QFile::remove(QDir(testsupport::programFolder()).filePath("planta.db"));
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=planta;UId=sa;Pwd=x;")
                    .arg(testsupport::programFolder()));
        cn.Execute("CREATE TABLE cajas (id int NOT NULL PRIMARY KEY, codigo varchar(25), "
                   "kg decimal(18,4), alta datetime)");
        QStringList filas;
        for (int id = 1; id <= kFilas; ++id)
            filas << QStringLiteral("(%1, %2, %3.5, %4)")
                         .arg(id)
                         .arg(id % 9 == 0 ? QStringLiteral("NULL")
                                          : QStringLiteral("'   %1'").arg(1000 + id / 10))
                         .arg(id)
                         .arg(id % 7 == 0
                                  ? QStringLiteral("NULL")
                                  : QStringLiteral("'2026-12-%1 08:00:00'").arg(10 + id / 15));
        cn.Execute("INSERT INTO cajas VALUES " + filas.join(u','));
    }
    void TearDown() override
    {
        if (cn.State() == ado::adStateOpen)
            cn.Close();
    }

    // What the port hands of `sentencia`, row by row, every column of each.
    Salida recorrer(const QString& sentencia, QList<QList<QVariant>>& filas)
    {
        return puerto.recorrer(sentencia, [&](const FilaRecorrida& fila) {
            QList<QVariant> valores;
            for (const char* columna : {"ID", "Codigo", "KG", "alta"})
                valores.append(fila.valor(fila.indice(QString::fromLatin1(columna))));
            filas.append(valores);
        });
    }
    // What a whole read gives of `sentencia`.
    QList<QList<QVariant>> leidas(const QString& sentencia)
    {
        ado::Recordset rs;
        EXPECT_TRUE(puerto.leer(sentencia, rs).hecha());
        QList<QList<QVariant>> filas;
        const FilaDeRecordset fila(rs);
        for (; !rs.EOF_(); rs.MoveNext()) {
            QList<QVariant> valores;
            for (const char* columna : {"id", "codigo", "kg", "ALTA"})
                valores.append(fila.valor(fila.indice(QString::fromLatin1(columna))));
            filas.append(valores);
        }
        return filas;
    }

    ado::Connection cn;
    PuertoConexion puerto{cn};
};

TEST_F(PuertoRecorrer, HandsTheRowsAWholeReadGives)
{
    const char* const sentencias[] = {
        // Stepped on the engine's handle as they come.
        "SELECT id, codigo, kg, alta FROM cajas WHERE id > 3 ORDER BY kg DESC",
        // A batch with variables is read whole.
        "DECLARE @desde int SET @desde = 3 SELECT id, codigo, kg, alta FROM cajas WHERE id > "
        "@desde ORDER BY kg DESC",
    };
    for (const char* sentencia : sentencias) {
        SCOPED_TRACE(sentencia);
        const QList<QList<QVariant>> esperadas = leidas(QString::fromLatin1(sentencia));
        ASSERT_EQ(esperadas.size(), kFilas - 3);
        QList<QList<QVariant>> filas;
        ASSERT_TRUE(recorrer(QString::fromLatin1(sentencia), filas).hecha());
        ASSERT_EQ(filas.size(), esperadas.size());
        for (qsizetype i = 0; i < filas.size(); ++i)
            for (qsizetype c = 0; c < filas[i].size(); ++c) {
                EXPECT_EQ(filas[i][c].metaType(), esperadas[i][c].metaType()) << i << " " << c;
                EXPECT_EQ(filas[i][c], esperadas[i][c]) << i << " " << c;
            }
        // A column the rows lack is none.
        int sinColumna = 0;
        ASSERT_TRUE(puerto
                        .recorrer(QString::fromLatin1(sentencia),
                                  [&](const FilaRecorrida& fila) {
                                      sinColumna += fila.indice(QStringLiteral("otra")) < 0;
                                      EXPECT_FALSE(fila.valor(-1).isValid());
                                  })
                        .hecha());
        EXPECT_EQ(sinColumna, kFilas - 3);
    }
}

TEST_F(PuertoRecorrer, ARefusedStatementHandsNoRow)
{
    QList<QList<QVariant>> filas;
    const Salida s = recorrer(QStringLiteral("SELECT id FROM no_existe"), filas);
    ASSERT_FALSE(s.hecha());
    EXPECT_EQ(s.falla->desenlace, Desenlace::Rechazada);
    EXPECT_TRUE(filas.isEmpty());
}

TEST_F(PuertoRecorrer, ALostLinkIsReadAgainOnlyBeforeTheFirstRow)
{
    const QString sentencia = QStringLiteral("SELECT id, codigo, kg, alta FROM cajas ORDER BY id");
    // Lost at the open: the link is opened again and every row handed once.
    ado::faults::injectLostLink(cn, 1);
    QList<QList<QVariant>> filas;
    ASSERT_TRUE(recorrer(sentencia, filas).hecha());
    ASSERT_EQ(filas.size(), kFilas);
    for (int i = 0; i < kFilas; ++i)
        EXPECT_EQ(filas[i][0].toInt(), i + 1);

    // Lost part-way: the rows end with the failure, and none comes twice.
    filas.clear();
    ado::faults::injectLostLink(cn, 1, 5);
    const Salida s = recorrer(sentencia, filas);
    ASSERT_FALSE(s.hecha());
    EXPECT_EQ(s.falla->desenlace, Desenlace::EnlacePerdido);
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_LT(filas.size(), kFilas);
    for (qsizetype i = 0; i < filas.size(); ++i)
        EXPECT_EQ(filas[i][0].toInt(), i + 1);
}

} // namespace
