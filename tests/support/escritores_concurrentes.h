// Writers in other processes meeting on one embedded plant: the body a writer process runs, and
// the test's side that starts them at once and then reads what they wrote. Header only, like the
// plant it opens.
#pragma once

#include "support/servidor_sql.h"
#include "support/workers.h"

#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/install_settings.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace testsupport
{

// A writer process: gDB on the embedded plant of folder args[0] (after `preparar`, when given),
// `veces` writes by `escribir(puesto, i)` (true when written), the connection closed before the
// program ends; prints how many writes were not done. `puesto`: the process's own number.
inline int escribirEnPlanta(const QStringList& args, int veces,
                            const std::function<bool(int puesto, int i)>& escribir,
                            const std::function<void()>& preparar = nullptr)
{
    platform::setProgramFolder(args.value(0));
    if (preparar)
        preparar();
    if (!abrirPlanta(QStringLiteral("sqlite:") + args.value(0)))
        return 1;
    const int puesto = args.value(1).toInt();
    int fallidas = 0;
    for (int i = 0; i < veces; ++i)
        if (!escribir(puesto, i))
            ++fallidas;
    core::reiniciarInstanciasDB();
    std::printf("%d\n", fallidas);
    return 0;
}

// The test's side: the plant of `fixture` created in the program folder, `procesos` processes
// of the worker `trabajador` run at once, each expected to have done every write. Answers the
// first value of a statement on the plant, to count what they wrote.
// The writers write back to back, so one may wait for the other's lock far longer than an
// operator's station ever does, the more so on a loaded machine: their lock wait is set long
// enough that what is tested is who takes which number, not how long a starved writer waits.
inline std::function<int(const char* sql)>
correrEscritores(const char* trabajador, const QString& fixture, int procesos = 2)
{
    crearPlanta(programFolder(), fixture);
    platform::InstallSettings::setValue(QString::fromLatin1(ado::kBusyWaitSetting),
                                        QStringLiteral("600"));
    const QStringList fallidas = runWorkers(trabajador, {programFolder()}, procesos);
    EXPECT_EQ(fallidas, QStringList(procesos, QStringLiteral("0\n")));
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(textoPlanta(QStringLiteral("sqlite:") + programFolder()));
    return [cn](const char* sql) {
        return cn->Execute(QString::fromUtf8(sql)).rows.value(0).value(0).toInt();
    };
}

} // namespace testsupport
