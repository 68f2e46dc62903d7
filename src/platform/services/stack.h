// Bytes of stack still free below the current stack position.
#pragma once

unsigned int stackavail();
