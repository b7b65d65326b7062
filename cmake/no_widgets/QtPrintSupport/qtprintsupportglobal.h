// Found before Qt's own header of that name by an area built without widgets (station_area's
// NO_WIDGETS): every header of Qt Print Support includes it, whatever spelling included it.
#error "This area is built without Qt Widgets: it prints nothing itself and includes no printer."
