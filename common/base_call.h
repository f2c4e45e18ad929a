#ifndef COMMON_BASE_CALL_H
#define COMMON_BASE_CALL_H

#include <QString>

// The own call sign reduced around its first "/": a prefix such as QQ9/ or a suffix such as /P is
// dropped, so that QQ9/QQ1ABC, QQ1ABC/P and QQ1ABC all name the same user. With no slash, or a slash as
// the last character, the call stays whole; when the part after the slash is longer than the part before
// it, everything up to and including the slash goes, else the slash and at most nine characters behind it.
// The result may still hold a "/" (QQ1ABC/, A/B/CDEF): use CallFileStem before it goes into a file name.
QString BaseCall(const QString& ownCall);

// A BaseCall as it stands in the name of a file in the working folder. The own call sign box keeps "/",
// and a pasted text may hold anything, so characters that could lead out of the folder or hide the file
// are written as "%" and two upper-case hex digits: "%" itself (so that no two calls share a name), "/",
// "\", "." (no "..", no hidden file) and the control characters. An ordinary call sign of letters, digits
// and "_" is its own stem. Only file names use it: the score server and the windows get the BaseCall.
QString CallFileStem(const QString& baseCall);

#endif
