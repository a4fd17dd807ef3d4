#pragma once
// The error a conversion step raises: the database's error number and the step's name as its
// source.

#include "AppError.h"

class ConversionError : public AppError {
public:
    ConversionError(long number, const QString& description, const QString& source)
        : AppError(number, description), Source(source) {}
    QString Source;
};
