#pragma once

#include "image/bmp_file.h"
#include "platform/services/picture_files.h"

// Loads a picture that is no BMP, whose header has been read, as an 8-bit
// BMP is loaded: decoded, scaled down until its shorter side is 256 (never
// up), cut to 256 x 256 around its centre or centred on index 0, given at
// most 256 colours, the texture filled and the palette taken to the DAC's 6
// bits. Closes the file and returns 1, saying on the console what was done;
// ends the program with a message on every failure: a picture too large to
// decode (said before decoding it), one that cannot be decoded, one of no
// pixels, or the heap too short for it.
int LoadPicture(BmpFile &file, const PictureHeader &header);
