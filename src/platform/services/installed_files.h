// Where this build's README and bundled colour sample are, for the messages
// that send the user to them: the installed copies in an installed build
// (make install, make deb), else the source tree's. A page has neither:
// both are nullptr there, and its own help stands in for the README.
#pragma once

const char *readme_path();
const char *sample_path();
