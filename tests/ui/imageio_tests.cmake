# imageio tests: filled in as the library is written.
