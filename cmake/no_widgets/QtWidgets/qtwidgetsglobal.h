// Found before Qt's own header of that name by an area built without widgets (station_area's
// NO_WIDGETS): every header of Qt Widgets includes it, whatever spelling included that header.
#error "This area is built without Qt Widgets: it shows nothing itself and includes no widget."
