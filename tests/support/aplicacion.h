// What a test program's main makes of its kind: the application object, the environment around
// every test, and what a worker's process sets up before its work. The programs of the areas with
// windows take them from app_ventanas.cpp (testsupport), those without from app_nucleo.cpp
// (testsupport_nucleo).
#pragma once

#include <QCoreApplication>
#include <memory>

namespace testsupport
{

std::unique_ptr<QCoreApplication> crearAplicacion(int& argc, char** argv);
void installEnvironment();
void prepararTrabajador();

} // namespace testsupport
