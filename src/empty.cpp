// Keeps every module library non-empty while its first files are written.
