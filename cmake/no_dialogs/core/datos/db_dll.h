// Found before the data layer's object by an area that shows nothing (station_area's NO_DIALOGS):
// DB_Dll asks the operator about a lost link and a busy database and shows its error boxes; such
// an area works on the database through its data port (core/datos/puerto_datos.h).
#error "This area shows nothing: it works through its data port, never through DB_Dll."
