// The look-up service's part in the program's start: what the start-up calls to prepare it once
// the main connection is open.
#pragma once

namespace lookup
{

// Installs the look-up service's preparation into the start-up: the data sources over gDB and
// gDB2, then the look-up object with the connection text and the query-mask file. The station
// calls it before session::IniciarAplicacion.
void instalarInicioConsultas();

} // namespace lookup
