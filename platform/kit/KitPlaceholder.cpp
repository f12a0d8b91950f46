// The GUI kit: command bars, ribbon, status bar, header, month calendar.
