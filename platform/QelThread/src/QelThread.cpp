// QelThread: placeholder translation unit until the library lands.
