#pragma once
// An error raised to a caller with a number, as the program's own numbered errors
// (23000 registry, 24002 record buffer, 4000-4022 slip validation) and run-time errors
// (6 overflow, 9 subscript, 13 type mismatch, 5 invalid call).

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(long number, const QString& description = QString())
        : std::runtime_error(description.isEmpty() ? std::to_string(number)
                                                   : description.toStdString()),
          Number(number), Description(description) {}
    long Number;
    QString Description;
};
