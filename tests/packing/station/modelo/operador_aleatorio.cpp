// The random operator's plant, steps and invariants.
#include "operador_aleatorio.h"

#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include <limits>

namespace estaciontest
{
namespace
{

using estacion::Especie;

// The answer of the statement is dropped, so this serves for the seeding and for the step of
// another station, while reads call the connection themselves to get at the rows.
void ejecutar(const QString& sentencia)
{
    conexionDelOperador().Execute(sentencia);
}

// The species of the products a box may hold; any other product never goes into a box.
std::optional<Especie> especieDeProducto(const QString& articulo)
{
    // Blanks around the code and its case do not count: " lomo " is still the LOMO of the cattle.
    const QString codigo = lang::Trim(articulo).toUpper();
    if (codigo == QStringLiteral("LOMO") || codigo == QStringLiteral("BIFE"))
        return Especie::Bovina;
    if (codigo == QStringLiteral("COC") || codigo == QStringLiteral("6C"))
        return Especie::Ovina;
    // OTRO and 3C are seeded as articles too but end here without a species, so comprobarFila
    // fails a box that holds either.
    return std::nullopt;
}

// A Null reads as an empty text, which lets an unmarked piece be compared with an order number and
// simply differ.
QString texto(const QVariant& v)
{
    return lang::isNull(v) ? QString() : lang::textOf(v);
}

} // namespace

void sembrarPlantaAleatoria()
{
    // Each list gathers the value tuples of one table, and each table is then filled by a single
    // INSERT.
    QStringList romaneo, stock, cuarteo;
    // Cattle animals 1 to 24 (lots 101 and 102), sheep 25 to 36 (lot 201), and 37 of a category
    // of no known species. Animals 23, 24 and 36 are not in stock yet; 22's right half and 35's
    // left half are taken by order 99.
    for (int a = 1; a <= 37; ++a) {
        const bool vacuno = a <= 24;
        const bool ovino = a >= 25 && a <= 36;
        const int tropa = vacuno ? (a <= 12 ? 101 : 102) : ovino ? 201 : 401;
        const int planilla = vacuno ? (a <= 12 ? 1 : 2) : ovino ? 3 : 5;
        const QString categoria = vacuno ? "NOV" : ovino ? "COR" : "XXX";
        // Cattle halves weigh 110 kg plus the animal's number, so animal 1 has 111 kg and animal
        // 24 has 134 kg. The sheep, and animal 37, weigh 9.5 kg.
        const QString kg = vacuno ? QString::number(110 + a) : QStringLiteral("9.5");
        // %4 stands twice, so both halves (KGD and KGI) get the same kilos.
        romaneo << QStringLiteral("(%1, %2, %3, %4, %4, '%5')")
                       .arg(tropa)
                       .arg(planilla)
                       .arg(a)
                       .arg(kg, categoria);
        // The animal already has its weighing row but gets no stock halves. Its codes are still
        // among those offered, and registrarAceptada, which joins the two tables, would report
        // such a piece as having no row if it were accepted.
        if (a == 23 || a == 24 || a == 36)
            continue;
        for (const char* lado : {"D", "I"}) {
            // Just one half of the animal is taken: D22 and I35 carry order 99's mark while I22
            // and D35 stay free.
            const bool tomada = (a == 22 && *lado == 'D') || (a == 35 && *lado == 'I');
            stock << QStringLiteral("(%1, %2, %3, '%4', '%5', %6, '2026-12-14', %7, %8)")
                         .arg(tropa)
                         .arg(planilla)
                         .arg(a)
                         .arg(categoria, QLatin1String(lado), kg)
                         .arg(tomada ? "'99'" : "NULL", tomada ? "'EMP'" : "NULL");
        }
    }
    // Cattle quarters 1 to 8 (lot 301; 8 taken by order 99), sheep quarters 9 to 12 (lot 302):
    // lots of their own, so that a box's lot, sheet and key name one piece.
    for (int c = 1; c <= 12; ++c) {
        // Quarters 1 to 8 belong to cattle and 9 to 12 to sheep. codigosDePiezas and caminar draw
        // from the same ranges, so a change here has to be made there too.
        const bool vacuno = c <= 8;
        cuarteo << QStringLiteral("(%1, %2, %3, %4, '%5', '2026-12-15', %6, %7)")
                       .arg(vacuno ? 301 : 302)
                       .arg(vacuno ? 4 : 6)
                       .arg(c)
                       .arg(vacuno ? 60 : 5)
                       .arg(vacuno ? "CDEL" : "COR", c == 8 ? "'99'" : "NULL",
                            c == 8 ? "'EMP'" : "NULL");
    }
    ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    // The insert names no ID, yet registrarAceptada finds a piece by the ID in its code, and
    // codigosDePiezas takes 1 to 24 for cattle. The rows must therefore go in by animal number and
    // be numbered from 1. The same holds for the quarters.
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, "
                            "KGI, CATEGORIA) VALUES ") +
             romaneo.join(u','));
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, "
                            "CATEGORIA, LADO, KG, FECHA, NROREMITO, TC) VALUES ") +
             stock.join(u','));
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, "
                            "KG, IDARTICULO, FechaElaboracion, IDCOMPROBANTE, TC) VALUES ") +
             cuarteo.join(u','));
    // The piece categories (NOV, CDEL, COR, XXX) are articles as well, because a piece's species
    // is read from its article's group. Products differ from them by having a type: OTRO has
    // another type than DES, and NADA, which the operator also tries, has no row at all.
    ejecutar(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
        "('LOMO', 'LOMO VACUNO', ' DES', '   B'), ('BIFE', 'BIFE ANGOSTO', ' DES', '   B'), "
        "('OTRO', 'OTRO TIPO', ' OTR', '   B'), ('COC', 'CUARTO CENTRAL OVINO', ' DES', '   O'), "
        "('6C', 'CARCASA OVINA EN 6 CORTES', ' DES', '   O'), ('3C', 'TRES CORTES', ' DES', "
        "'   O'), ('NOV', 'NOVILLO', '', '   B'), ('CDEL', 'CUARTO DELANTERO', '', '   B'), "
        "('COR', 'CORDERO', '', '   O'), ('XXX', 'SIN ESPECIE', '', '   Z')"));
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                            "'TipoDesposte', 'DES')"));
    // Order 5 is the one to work on. Order 99 owns the pieces seeded as taken, and is also the
    // wrong order that a confirmation sometimes shows.
    ejecutar(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, "
                            "USUARIO, CONTROLADOPOR) VALUES (5, '2026-12-16', 'ana', 'EMPAQUE'), "
                            "(99, '2026-12-16', 'otro', 'EMPAQUE')"));
    ejecutar(QStringLiteral("COMMIT TRANSACTION"));
}

OperadorAleatorio::OperadorAleatorio(Manos& manos, quint32 semilla)
    : manos_(manos), generador_(semilla)
{
}

// The columns of a box's print, each weighed by its identity (products only: the engine runs
// them natively, and a Null leaves a column out of the sum and reads as 0 here).
const QStringList kHuella = {
    QStringLiteral("ID * CAST(KG * 100 AS INT)"),
    QStringLiteral("ID * Bultos"),
    QStringLiteral("ID * ClaveRomaneo"),
    QStringLiteral("ID * IDTROPA"),
    QStringLiteral("ID * IDPLANILLA"),
    QStringLiteral("ID * IDPREPARACION"),
    QStringLiteral("ID * LEN(IDARTICULO)"),
};

// Reduces all the boxes to a count, the highest ID and one sum per column, so that a step can be
// checked without reading every row. Weighing by the ID makes a swap visible: boxes 1 and 2 of 20
// and 30 kg give 1*2000 + 2*3000 = 8000, and with their kilos exchanged 1*3000 + 2*2000 = 7000.
OperadorAleatorio::Resumen OperadorAleatorio::huella() const
{
    // The count and the highest ID take the first two places, hence the offset of 2 when the sums
    // are read below.
    QStringList columnas{QStringLiteral("COUNT(*)"), QStringLiteral("MAX(ID)")};
    for (const QString& c : kHuella)
        columnas << QStringLiteral("SUM(") + c + QStringLiteral(")");
    const QVariantList f = conexionDelOperador()
                               .Execute(QStringLiteral("SELECT ") + columnas.join(u',') +
                                        QStringLiteral(" FROM V_MV_TROPA_EMPAQUE"))
                               .rows.value(0);
    // With no boxes the maximum and the sums come back Null and read as 0, so the first box
    // written already counts as new.
    Resumen r;
    r.cuenta = f.value(0).toLongLong();
    r.maximo = f.value(1).toInt();
    // The loop goes by the size of suma and not by that of kHuella: a column added to the list is
    // compared only if suma grows with it. The loop in filas depends on its own huella in the same
    // way.
    for (int i = 0; i < int(r.suma.size()); ++i)
        r.suma[i] = f.value(2 + i).toLongLong();
    return r;
}

// Reads the boxes numbered above desde and, if given, one older box besides. Passing the highest
// possible ID as desde leaves just that one box.
QMap<qint32, OperadorAleatorio::Fila> OperadorAleatorio::filas(qint32 desde,
                                                               std::optional<qint32> tambien) const
{
    QMap<qint32, Fila> filas;
    // The prints follow six plain columns, which is why they are read from index 6 on. Without an
    // extra box the second condition asks for ID -1, which matches no row.
    const ado::QueryResult r = conexionDelOperador().Execute(
        QStringLiteral(
            "SELECT ID, IDPREPARACION, IDTROPA, IDPLANILLA, ClaveRomaneo, IDARTICULO, ") +
        kHuella.join(u',') +
        QStringLiteral(" FROM V_MV_TROPA_EMPAQUE WHERE ID > %1 OR ID = %2")
            .arg(desde)
            .arg(tambien.value_or(-1)));
    for (const QVariantList& f : r.rows) {
        Fila fila{f[1].toInt(),      f[2].toLongLong(),       f[3].toLongLong(),
                  f[4].toLongLong(), lang::Trim(texto(f[5])), {}};
        for (int i = 0; i < int(fila.huella.size()); ++i)
            fila.huella[i] = f[6 + i].toLongLong();
        filas.insert(f[0].toInt(), fila);
    }
    return filas;
}

// Holds the finished orders alone, so an order missing from the result is either open or does not
// exist.
QHash<qint32, QVariant> OperadorAleatorio::finalizaciones() const
{
    QHash<qint32, QVariant> cerradas;
    const ado::QueryResult r = conexionDelOperador().Execute(
        QStringLiteral("SELECT IDPREPARACION, FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                       "FECHA_FINALIZACION IS NOT NULL"));
    for (const QVariantList& f : r.rows)
        cerradas.insert(f[0].toInt(), f[1]);
    return cerradas;
}

// Runs up to pasos steps and compares the database after each one with its state before it. The
// first broken rule ends the run with false and is described in falla together with its step,
// while registro keeps the steps that led there.
bool OperadorAleatorio::correr(int pasos)
{
    Resumen antes = huella();
    QHash<qint32, QVariant> cerradas = finalizaciones();
    for (int i = 1; i <= pasos; ++i) {
        const estacion::Modelo& m = manos_.modelo();
        // Copied before the step, because the step itself may choose another box or drop the
        // choice.
        const std::optional<qint32> elegida = m.cajaElegida();
        // No ID lies above the highest qint32, so the chosen box alone is read. If its row is
        // already gone, an empty Fila stands in, with order 0, which comprobar takes as nothing to
        // miss.
        const std::optional<Fila> elegidaAntes =
            elegida
                ? std::optional(
                      filas(std::numeric_limits<qint32>::max(), elegida).value(*elegida, Fila{}))
                : std::nullopt;
        // Both are cleared before the step, or a box reported or a weight expected by the step
        // before would excuse a change made by this one.
        manos_.informe = {};
        pesoEsperado_.reset();
        registro << QStringLiteral("%1. ").arg(i) + paso();
        if (!manos_.informe.respuesta.isEmpty())
            registro.last() += QStringLiteral(" -> ") + manos_.informe.respuesta;
        QString error;
        // The acceptance and the counters are brought up to date before comprobar runs, since it
        // looks up a box's piece in aceptadas_ and expects nuevas_ less borradas_ boxes in the
        // table.
        if (manos_.informe.piezaAceptada)
            error = registrarAceptada(*manos_.informe.piezaAceptada);
        if (manos_.informe.cajaNueva)
            ++nuevas_;
        if (manos_.informe.cajaBorrada)
            ++borradas_;
        if (manos_.informe.cajaCambiada)
            ++cambiadas_;
        Resumen ahora;
        QHash<qint32, QVariant> cerradasAhora;
        if (error.isEmpty())
            error = comprobar(antes, elegidaAntes, cerradas, elegida, ahora, cerradasAhora);
        if (!error.isEmpty()) {
            falla = QStringLiteral("after step %1 (%2): %3").arg(i).arg(registro.last(), error);
            return false;
        }
        // The state just read becomes the starting point of the next step, so each step answers
        // for its own changes alone.
        antes = ahora;
        cerradas = std::move(cerradasAhora);
    }
    return true;
}

QString OperadorAleatorio::resumen() const
{
    // Counts acceptances, not distinct pieces: a piece accepted twice is in the lists twice.
    int piezas = 0;
    for (const QList<Aceptada>& l : aceptadas_)
        piezas += l.size();
    return QStringLiteral("%1 boxes written, %2 rewritten, %3 deleted, %4 pieces accepted into %5 "
                          "orders")
        .arg(nuevas_)
        .arg(cambiadas_)
        .arg(borradas_)
        .arg(piezas)
        .arg(aceptadas_.size());
}

// Draws one action, carries it out through manos_ or directly on the database, and returns its
// text for registro. With an open order six draws in ten go to caminar. Otherwise r, from 0 to 99,
// falls into one of the ranges below, tested in rising order, so the width of a range is its
// weight.
QString OperadorAleatorio::paso()
{
    // An operator who mostly does the right thing: pieces and products of the order's species,
    // one piece a box, the order shown; and now and then anything else.
    static const QStringList kProductos = {"LOMO", "BIFE", "COC", "6C", "OTRO", "NADA", "3C", ""};
    static const QStringList kVacunos = codigosDePiezas(Especie::Bovina);
    static const QStringList kOvinos = codigosDePiezas(Especie::Ovina);
    static const QStringList kOtros = {"D37", "d3", "c2", "D99", "C99", "X1", "D", ""};
    estacion::Modelo& m = manos_.modelo();
    const bool ovino = m.especie() == Especie::Ovina;
    const QString pedido = m.pedido() ? QString::number(m.pedido()->numero) : QString();
    // No order loaded counts as closed, which also guarantees caminar an order to work on.
    const bool cerrado = !m.pedido() || m.pedido()->finalizado();
    if (!cerrado && azar(10) < 6)
        return caminar();
    int r = azar(100);
    // A box chosen in the grid is mostly corrected next: rewritten, modified or deleted.
    if (m.cajaElegida() && azar(2) == 0)
        r = uno(QList<int>{35, 50, 60, 75, 78});
    // A closed order is left for a new one now and then.
    if (cerrado && r < 20) {
        // Under a closed order every r below 20 ends here, so of the next two ranges just 20 and
        // 21, a product choice, are left to it.
        const Especie especie = azar(2) == 0 ? Especie::Bovina : Especie::Ovina;
        manos_.nueva(true, especie);
        return QStringLiteral("Nueva, yes, ") + estacion::nombreEspecie(especie);
    }
    if (r < 16) {
        // Six codes in ten are of the order's species, two of the other one, and two are odd:
        // lower case, without a row, of no known species, or no code at all.
        const int t = azar(10);
        const QString codigo = t < 6   ? uno(ovino ? kOvinos : kVacunos)
                               : t < 8 ? uno(ovino ? kVacunos : kOvinos)
                                       : uno(kOtros);
        manos_.identificar(codigo);
        return QStringLiteral("piece ") + codigo;
    }
    if (r < 22) {
        const QString producto =
            azar(3) != 0 ? uno(ovino ? QStringList{"COC", "6C"} : QStringList{"LOMO", "BIFE"})
                         : uno(kProductos);
        manos_.elegirProducto(producto);
        return QStringLiteral("product ") + producto;
    }
    if (r < 27) {
        // The repeated "1" is the weight: seven draws in ten ask for one piece, the others for
        // two, none or an empty field.
        const QString piezas = uno(QStringList{"1", "1", "1", "1", "1", "1", "1", "2", "0", ""});
        manos_.elegirPiezas(piezas);
        return QStringLiteral("pieces ") + piezas;
    }
    if (r < 43) {
        // A request answered by a whole frame (in or out of the limits), a reply that is no
        // weight, the scale's error frame, silence, or nothing yet; without the scale, typed
        // kilos.
        const int k = azar(20);
        // 17 draws in 20 give 5 to 600 kg, one gives 3 kg and two give 700 kg.
        const double kilos = k < 17 ? 5 + azar(596) : k < 18 ? 3 : 700;
        if (m.usaBalanza()) {
            using R = Manos::Respuesta;
            // Indexed by the type of the answer, so the texts must stand in the order of the enum
            // Respuesta takes its types from.
            static const char* const kNombres[] = {"frame %1 kg", "a reply that is no weight",
                                                   "error frame", "silence", "no frame yet"};
            const int t = azar(10);
            const R respuesta{t < 6   ? R::Peso
                              : t < 7 ? R::NoEsPeso
                              : t < 8 ? R::ErrorBalanza
                              : t < 9 ? R::Silencio
                                      : R::Pendiente,
                              kilos};
            // What pesar returns is kept as the last answer of the scale, and confirmar later
            // takes it as the weight the box must have.
            respuesta_ = manos_.pesar(respuesta, QString());
            return QStringLiteral("weigh, ") +
                   QString::fromLatin1(kNombres[respuesta.tipo]).arg(kilos);
        }
        // The last of the 20 draws types nothing at all. Typed kilos leave respuesta_ alone, as
        // they are no answer of the scale.
        const QString tecleado = k < 19 ? QString::number(kilos) : QString();
        manos_.pesar({}, tecleado);
        return QStringLiteral("kilos typed ") + tecleado;
    }
    if (r < 45) {
        const bool perdida = azar(2) == 0;
        // Losing the scale keeps it in use, so that it is asked and fails. Otherwise the step
        // toggles between scale and typed kilos.
        const bool usa = perdida || !m.usaBalanza();
        manos_.cambiarBalanza(usa, perdida);
        // An answer given before the change must not be expected in a box confirmed after it.
        respuesta_.reset();
        return perdida ? QStringLiteral("scale lost")
                       : QStringLiteral("scale ") + (usa ? "in use" : "off");
    }
    if (r < 68) {
        // One confirmation in 15 shows order 99 in place of the loaded one. Without a loaded order
        // the text shown is otherwise empty.
        const QString pantalla = azar(15) == 0 ? QStringLiteral("99") : pedido;
        confirmar(pantalla);
        return QStringLiteral("Confirma Pesada (order shown %1)").arg(pantalla);
    }
    if (r < 74) {
        // One click in four goes to a number from 0 to 399, whether or not such a box exists. The
        // others, and a drawn 0, go to a box of the model's list, or stay at 0 when the list is
        // empty.
        qint32 id = azar(4) == 0 ? azar(400) : 0;
        if (id == 0 && !m.cajas().isEmpty())
            id = uno(m.cajas()).id;
        manos_.elegirCaja(id);
        return QStringLiteral("grid click, box %1").arg(id);
    }
    if (r < 77) {
        const bool si = azar(5) != 0;
        manos_.borrarCaja(si);
        return QStringLiteral("Borrar, ") + (si ? "yes" : "no");
    }
    if (r < 81) {
        const estacion::Caja* caja = m.cajaElegida() ? m.caja(*m.cajaElegida()) : nullptr;
        const int k = azar(4);
        // Tries the box's own kilos, the current weighing, zero, or 5 to 104 kg. When the first
        // two have no box or no weighing to read, they fall through to the random kilos.
        const QString kilos = k == 0 && caja         ? lang::textOf(caja->kg)
                              : k == 1 && m.pesada() ? lang::textOf(m.pesada()->kilos.toDouble())
                              : k == 2               ? QStringLiteral("0")
                                                     : QString::number(5 + azar(100));
        const bool si = azar(2) == 0;
        manos_.modificarUno(kilos, si);
        return QStringLiteral("Reimprimir/Modificar %1 kg, %2").arg(kilos, si ? "yes" : "no");
    }
    if (r < 84) {
        manos_.cancelar();
        return QStringLiteral("Cancelar");
    }
    if (r < 86) {
        const bool si = azar(4) != 0;
        const Especie especie = azar(2) == 0 ? Especie::Bovina : Especie::Ovina;
        manos_.nueva(si, especie);
        return QStringLiteral("Nueva, %1, %2")
            .arg(si ? "yes" : "no", estacion::nombreEspecie(especie));
    }
    if (r < 89) {
        // The order again, now and then another one (another station's included).
        qint32 numero = pedido.toInt();
        if (azar(3) == 0) {
            const ado::QueryResult pedidos = conexionDelOperador().Execute(
                QStringLiteral("SELECT IDPREPARACION FROM V_MV_TROPA_EMPAQUE_CAB"));
            if (!pedidos.rows.isEmpty())
                numero = pedidos.rows[azar(pedidos.rows.size())][0].toInt();
        }
        manos_.cargar(numero);
        return QStringLiteral("Cargar %1").arg(numero);
    }
    if (r < 93) {
        // The index runs from 0 to 7 whatever the length of the list, so it may point past its
        // end.
        const int indice = azar(8);
        manos_.quitarPieza(indice);
        return QStringLiteral("Borrar piece %1 of the list").arg(indice);
    }
    if (r < 97) {
        const QString kilos = QString::number(azar(150));
        manos_.remarcar(kilos);
        return QStringLiteral("Kg Actual ") + kilos;
    }
    // What closes the order: "Finalizar", the label run, or another station.
    const int c = azar(3);
    if (c == 0) {
        manos_.finalizar();
        return QStringLiteral("Finalizar");
    }
    if (c == 1) {
        const QString corte = ovino ? uno(QStringList{"6C", "3C"}) : QStringLiteral("LOMO");
        manos_.corrida(corte);
        return QStringLiteral("label run ") + corte;
    }
    // Goes straight to the table and not through manos_, as another station would. A box written
    // into the order in a later step is then caught by comprobar. Without a loaded order the
    // statement asks for order 0.
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = getDate() "
                            "WHERE IDPREPARACION = ") +
             (pedido.isEmpty() ? QStringLiteral("0") : pedido));
    return QStringLiteral("another station finishes order ") + pedido;
}

// Does the first thing still missing for a box, in the order piece, product, count, weight,
// confirmation. One call is one step, so a box takes several calls with other actions possibly in
// between. It needs a loaded order, whose number the confirmation reads.
QString OperadorAleatorio::caminar()
{
    estacion::Modelo& m = manos_.modelo();
    const bool ovino = m.especie() == Especie::Ovina;
    const auto valido = [&](const QString& p) {
        return ovino ? p == QStringLiteral("COC") || p == QStringLiteral("6C")
                     : p == QStringLiteral("LOMO") || p == QStringLiteral("BIFE");
    };
    if (!m.pieza()) {
        // The range includes animals without stock and halves already taken. As long as no piece
        // is accepted, the next call comes back here and draws another.
        const int a = ovino ? 25 + azar(12) : 1 + azar(24);
        const QString codigo = azar(5) == 0
                                   ? QStringLiteral("C%1").arg(ovino ? 9 + azar(4) : 1 + azar(8))
                                   : QStringLiteral("%1%2").arg(azar(2) == 0 ? "D" : "I").arg(a);
        manos_.identificar(codigo);
        return QStringLiteral("piece ") + codigo;
    }
    // Also replaces a product left over from an order of the other species, or an odd one chosen
    // by paso.
    if (!valido(lang::Trim(manos_.producto()))) {
        const QString producto = ovino ? QStringLiteral("6C") : QStringLiteral("LOMO");
        manos_.elegirProducto(producto);
        return QStringLiteral("product ") + producto;
    }
    // An empty field and "0" both read as 0 and become "1", while a "2" typed earlier is left as
    // it is.
    if (lang::Val(manos_.piezas()) == 0) {
        manos_.elegirPiezas(QStringLiteral("1"));
        return QStringLiteral("pieces 1");
    }
    if (!m.pesada()) {
        const double kilos = 10 + azar(40);
        if (m.usaBalanza()) {
            respuesta_ = manos_.pesar({Manos::Respuesta::Peso, kilos}, QString());
            return QStringLiteral("weigh, frame %1 kg").arg(kilos);
        }
        manos_.pesar({}, QString::number(kilos));
        return QStringLiteral("kilos typed %1").arg(kilos);
    }
    const QString pedido = QString::number(m.pedido()->numero);
    confirmar(pedido);
    return QStringLiteral("Confirma Pesada (order shown %1)").arg(pedido);
}

// Both ways to a confirmation, paso and caminar, come through here, so that the weight expected of
// the box is always noted.
void OperadorAleatorio::confirmar(const QString& pedidoEnPantalla)
{
    const bool conBalanza = manos_.modelo().usaBalanza();
    manos_.confirmar(pedidoEnPantalla);
    // Two levels of optional: pesoEsperado_ stays empty when the kilos were typed, and holds an
    // empty answer when the scale was in use but had given none. comprobar lets the first pass and
    // fails a box written under the second.
    if (conBalanza)
        pesoEsperado_ = respuesta_;
    // The answer went into a box: the next one needs its own.
    if (manos_.informe.cajaNueva || manos_.informe.cajaCambiada)
        respuesta_.reset();
}

// Checks an accepted piece against the database and not against the model: it must have its row,
// carry the order's number as its mark and be of the order's species. Only then is it noted as a
// piece that boxes may be made of. An empty text means all is well.
QString OperadorAleatorio::registrarAceptada(const QString& aceptado)
{
    const estacion::Modelo& m = manos_.modelo();
    const std::optional<estacion::CodigoPieza> codigo = estacion::leerCodigoPieza(aceptado);
    if (!codigo || !m.pedido())
        return QStringLiteral("a piece accepted that names none: ") + aceptado;
    const qint32 pedido = m.pedido()->numero;
    // The piece's rows and mark as the database holds them, and its article's group.
    const ado::QueryResult r = conexionDelOperador().Execute(
        codigo->clase == estacion::ClasePieza::Cuarteo
            ? QStringLiteral("SELECT c.IDTROPA, c.IDPLANILLA, c.IDCOMPROBANTE, a.IDRUBRO FROM "
                             "V_MV_TROPA_CUARTEODESP c LEFT JOIN V_MA_ARTICULOS a ON "
                             "a.IdArticulo = c.IDARTICULO WHERE c.ID = %1")
                  .arg(codigo->numero)
            : QStringLiteral("SELECT r.IDTROPA, r.IDPLANILLA, s.NROREMITO, a.IDRUBRO FROM "
                             "V_MV_TROPA_ROMANEO r JOIN V_MV_TROPA_STOCK s ON s.IDTROPA = "
                             "r.IDTROPA AND s.IDPLANILLA = r.IDPLANILLA AND s.SECUENCIA = "
                             "r.SECUENCIA AND s.CATEGORIA = r.CATEGORIA AND s.LADO = '%2' LEFT "
                             "JOIN V_MA_ARTICULOS a ON a.IdArticulo = r.CATEGORIA WHERE r.ID = %1")
                  .arg(codigo->numero)
                  .arg(codigo->letra.toUpper()));
    if (r.rows.isEmpty())
        return QStringLiteral("accepted piece %1 has no row").arg(aceptado);
    const QVariantList& f = r.rows[0];
    if (lang::Trim(texto(f[2])) != QString::number(pedido))
        return QStringLiteral("accepted piece %1 is not marked for order %2 but '%3'")
            .arg(aceptado)
            .arg(pedido)
            .arg(texto(f[2]));
    const std::optional<Especie> especie = estacion::especieDeRubro(texto(f[3]));
    if (!especie || *especie != m.especie())
        return QStringLiteral("accepted piece %1 of group '%2' into an order of species %3")
            .arg(aceptado, texto(f[3]), estacion::nombreEspecie(m.especie()));
    // The number in the code is kept as the key that a box of this piece must carry in
    // ClaveRomaneo.
    aceptadas_[pedido].append({f[0].toLongLong(), f[1].toLongLong(), codigo->numero, *especie});
    return {};
}

QString OperadorAleatorio::comprobarFila(qint32 id, const Fila& f) const
{
    // A piece accepted into its order, with the piece's lot, sheet and key.
    const QList<Aceptada> piezas = aceptadas_.value(f.pedido);
    // The side is not compared: D5 and I5 share lot 101, sheet 1 and key 5, so a box of either
    // matches.
    const auto pieza = std::find_if(piezas.cbegin(), piezas.cend(), [&](const Aceptada& a) {
        return a.tropa == f.tropa && a.planilla == f.planilla && a.clave == f.clave;
    });
    if (pieza == piezas.cend())
        return QStringLiteral("box %1 of order %2 (lot %3, sheet %4, key %5) is of no piece "
                              "accepted into it")
            .arg(id)
            .arg(f.pedido)
            .arg(f.tropa)
            .arg(f.planilla)
            .arg(f.clave);
    // A product of the piece's (the order's) species.
    const std::optional<Especie> especie = especieDeProducto(f.articulo);
    if (!especie || *especie != pieza->especie)
        return QStringLiteral("box %1 holds %2 for a piece of species %3")
            .arg(id)
            .arg(f.articulo, estacion::nombreEspecie(pieza->especie));
    return {};
}

// Compares the table after a step with the state before it and with what manos_ reported. Specific
// rules come first, with messages that name the box, and the sums last, for changes in boxes
// nobody touched. ahora and cerradasAhora are filled for the caller to carry into the next step.
QString OperadorAleatorio::comprobar(const Resumen& antes, std::optional<Fila> elegidaAntes,
                                     const QHash<qint32, QVariant>& cerradas,
                                     std::optional<qint32> elegida, Resumen& ahora,
                                     QHash<qint32, QVariant>& cerradasAhora) const
{
    const Manos::Informe& informe = manos_.informe;
    ahora = huella();
    cerradasAhora = finalizaciones();
    // Holds because the seeding writes no boxes, so the count starts at 0.
    if (ahora.cuenta != nuevas_ - borradas_)
        return QStringLiteral("%1 boxes, %2 confirmed less %3 deleted")
            .arg(ahora.cuenta)
            .arg(nuevas_)
            .arg(borradas_);
    // No box recorded after its order was finished: read for the orders finished by the step.
    QStringList recienCerradas;
    for (auto it = cerradasAhora.cbegin(); it != cerradasAhora.cend(); ++it)
        if (!cerradas.contains(it.key()))
            recienCerradas << QString::number(it.key());
    if (!recienCerradas.isEmpty()) {
        const int tarde =
            conexionDelOperador()
                .Execute(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE e JOIN "
                                        "V_MV_TROPA_EMPAQUE_CAB c ON c.IDPREPARACION = "
                                        "e.IDPREPARACION WHERE e.FechaAlta > "
                                        "c.FECHA_FINALIZACION AND c.IDPREPARACION IN (") +
                         recienCerradas.join(u',') + QStringLiteral(")"))
                .rows.value(0)
                .value(0)
                .toInt();
        if (tarde > 0)
            return QStringLiteral("%1 boxes recorded after their order was finished").arg(tarde);
    }

    // The rows the step may have touched: new ones, and the chosen one. The sums of all the
    // others' prints must not move.
    const QMap<qint32, Fila> tocadas = filas(antes.maximo, elegida);
    // The sums are carried forward by hand. Boxes 1 and 2 of 20 and 30 kg give 8000. Rewriting the
    // chosen box 2 to 25 kg and adding box 3 of 10 kg gives 8000 - 6000 + 5000 + 3000 = 10000,
    // which the table must show as well.
    Huella esperada = antes.suma;
    const auto sumar = [&](const Huella& h, int signo) {
        for (int i = 0; i < int(h.size()); ++i)
            esperada[i] += signo * h[i];
    };
    if (elegidaAntes)
        sumar(elegidaAntes->huella, -1);
    for (auto it = tocadas.cbegin(); it != tocadas.cend(); ++it) {
        const qint32 id = it.key();
        const Fila& f = it.value();
        sumar(f.huella, 1);
        // A row at or below the old maximum can only be the chosen box, so elegidaAntes is set in
        // the other branch. Since the report names one new box, a second one in the same step
        // fails here.
        if (id > antes.maximo) {
            if (informe.cajaNueva != id)
                return QStringLiteral("box %1 appeared without a confirmation of it").arg(id);
            // Looks at the orders finished before the step, so an order that this very step
            // finishes is left to the comparison of dates above.
            if (!lang::isNull(cerradas.value(f.pedido)))
                return QStringLiteral("box %1 written into order %2, finished before")
                    .arg(id)
                    .arg(f.pedido);
        } else if (f.huella != elegidaAntes->huella && informe.cajaCambiada != id) {
            return QStringLiteral("the chosen box %1 changed without a rewrite reported").arg(id);
        }
        if (const QString e = comprobarFila(id, f); !e.isEmpty())
            return e;
        // A box confirmed with the scale in use weighs the answer to the last request.
        if (pesoEsperado_ && (informe.cajaNueva == id || informe.cajaCambiada == id)) {
            if (!*pesoEsperado_)
                return QStringLiteral("box %1 written with no answer of the scale to take").arg(id);
            // The first print is the ID times the kilos in hundredths: box 7 at 12.5 kg must show
            // 7 * 1250 = 8750. The message divides by the ID and by 100 to get the kilos back.
            if (f.huella[0] != id * qRound64(**pesoEsperado_ * 100))
                return QStringLiteral("box %1 weighs %2, the scale's last answer was %3 kg")
                    .arg(id)
                    .arg(double(f.huella[0]) / id / 100)
                    .arg(**pesoEsperado_);
        }
    }
    // Order 0 marks the empty Fila of a box that was already gone before the step, which needs no
    // deletion now.
    if (elegidaAntes && elegidaAntes->pedido != 0 && !tocadas.contains(*elegida) &&
        informe.cajaBorrada != elegida)
        return QStringLiteral("the chosen box %1 went without a deletion reported").arg(*elegida);
    if (ahora.suma != esperada)
        return QStringLiteral("a box changed, or went, that was not the chosen one (%1)")
            .arg(elegida ? QString::number(*elegida) : QStringLiteral("none chosen"));
    return {};
}

// Gives 56 codes for cattle and 28 for sheep, two sides per animal and then the quarters. Those
// without stock or taken by order 99 are included on purpose of the ranges, so a drawn code may
// well name a piece that cannot be had.
QStringList codigosDePiezas(estacion::Especie especie)
{
    const bool ovina = especie == estacion::Especie::Ovina;
    QStringList c;
    for (int a = ovina ? 25 : 1; a <= (ovina ? 36 : 24); ++a)
        c << QStringLiteral("D%1").arg(a) << QStringLiteral("I%1").arg(a);
    for (int q = ovina ? 9 : 1; q <= (ovina ? 12 : 8); ++q)
        c << QStringLiteral("C%1").arg(q);
    return c;
}

} // namespace estaciontest
