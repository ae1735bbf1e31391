# imageio: filled in as the library is written.
