#pragma once
// The split of a request address into protocol, host, port and path that both engines use:
// "scheme://host[:port]/path?query". Without "/" after the host part the host stays empty and
// the rest becomes the path.

#include <QString>

struct UrlParts {
    int Protocol = 4; // 2 FTP, 4 HTTP (also any other scheme), 5 HTTPS
    QString Host;
    int Port = -1; // -1: none given
    QString Path;  // "/" and the rest, query included
};

// Raises AppError 13 for a port that is not a number and 6 for one outside 1 to 65535.
UrlParts SplitUrl(const QString& url);
