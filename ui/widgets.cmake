# widgets: filled in as the library is written.
