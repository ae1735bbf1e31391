# editor: filled in as the library is written.
