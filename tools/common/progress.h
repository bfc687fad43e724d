// progress.h: a progress line on standard error for work that takes a while.
//
// Only on a terminal: when standard error is not one, nothing is ever printed. A phase
// that ends within about a second prints nothing either; a longer one shows its name
// and the time so far, refreshed a few times a second by a thread of its own, so even
// a reading that reports nothing while it works never looks frozen.
#ifndef VARNEL_TOOLS_PROGRESS_H
#define VARNEL_TOOLS_PROGRESS_H

#include <string>

// Starts timing the phase `what` ("reading cow.obj"); `program` prefixes the line. Ends
// an earlier phase that is still running.
void progressBegin(const char* program, const std::string& what);

// Ends the current phase; a phase that showed a line finishes it with its total time.
void progressEnd();

#endif  // VARNEL_TOOLS_PROGRESS_H
