// Found before the dialog service's own header by an area that shows nothing (station_area's
// NO_DIALOGS): it returns its questions and messages to the window that shows them.
#error "This area shows nothing: it returns its questions and messages, and includes no dialog."
