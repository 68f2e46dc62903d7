// Only src/platform/ reaches the host's libraries.
#error "SDL.h is for src/platform/ only: the program calls the emulated PC"
