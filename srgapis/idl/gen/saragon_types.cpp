// Generated from saragon.idl by srgcxx; do not edit.
#include "saragon.h"

void Global_Date::_put(QEL_Codec& codec) const {
    codec.put_short(&day, 1);
    codec.put_short(&month, 1);
    codec.put_short(&year, 1);
}

void Global_Date::_get(QEL_Codec& codec) {
    codec.get_short(&day, 1);
    codec.get_short(&month, 1);
    codec.get_short(&year, 1);
}

void Global_Time::_put(QEL_Codec& codec) const {
    codec.put_short(&hour, 1);
    codec.put_short(&minute, 1);
    codec.put_short(&second, 1);
}

void Global_Time::_get(QEL_Codec& codec) {
    codec.get_short(&hour, 1);
    codec.get_short(&minute, 1);
    codec.get_short(&second, 1);
}

void Global_DateTime::_put(QEL_Codec& codec) const {
    date._put(codec);
    time._put(codec);
}

void Global_DateTime::_get(QEL_Codec& codec) {
    date._get(codec);
    time._get(codec);
}

void Global_DateInterval::_put(QEL_Codec& codec) const {
    from._put(codec);
    to._put(codec);
}

void Global_DateInterval::_get(QEL_Codec& codec) {
    from._get(codec);
    to._get(codec);
}

void Global_Currency::_put(QEL_Codec& codec) const {
    codec.put_char(code, 4);
    codec.put_short(&decimalPlaces, 1);
}

void Global_Currency::_get(QEL_Codec& codec) {
    codec.get_char(code, 4);
    codec.get_short(&decimalPlaces, 1);
}

void Global_Amount::_put(QEL_Codec& codec) const {
    codec.put_double(&value, 1);
    codec.put_short(&decimalPlaces, 1);
    codec.put_boolean(&overflow, 1);
    codec.put_string(formatted, 256);
}

void Global_Amount::_get(QEL_Codec& codec) {
    codec.get_double(&value, 1);
    codec.get_short(&decimalPlaces, 1);
    codec.get_boolean(&overflow, 1);
    formatted = codec.get_string(256);
}

void Global_Monetary::_put(QEL_Codec& codec) const {
    amount._put(codec);
    currency._put(codec);
    codec.put_string(formatted, 256);
}

void Global_Monetary::_get(QEL_Codec& codec) {
    amount._get(codec);
    currency._get(codec);
    formatted = codec.get_string(256);
}

void Global_CurrencyRate::_put(QEL_Codec& codec) const {
    codec.put_char(fromCurrency, 4);
    codec.put_char(toCurrency, 4);
    rate._put(codec);
}

void Global_CurrencyRate::_get(QEL_Codec& codec) {
    codec.get_char(fromCurrency, 4);
    codec.get_char(toCurrency, 4);
    rate._get(codec);
}

void Global_AccountNr::_put(QEL_Codec& codec) const {
    codec.put_char(clearingNr, 7);
    codec.put_char(masterAccNr, 9);
    codec.put_char(suppl, 3);
    codec.put_char(consecutiveNr, 5);
    codec.put_char(checkPosition, 1);
    codec.put_string(formatted, 256);
}

void Global_AccountNr::_get(QEL_Codec& codec) {
    codec.get_char(clearingNr, 7);
    codec.get_char(masterAccNr, 9);
    codec.get_char(suppl, 3);
    codec.get_char(consecutiveNr, 5);
    codec.get_char(checkPosition, 1);
    formatted = codec.get_string(256);
}

void Global_CustodyAccountNr::_put(QEL_Codec& codec) const {
    codec.put_char(clearingNr, 7);
    codec.put_char(masterAccNr, 9);
    codec.put_char(accountExtension, 3);
    codec.put_string(formatted, 256);
}

void Global_CustodyAccountNr::_get(QEL_Codec& codec) {
    codec.get_char(clearingNr, 7);
    codec.get_char(masterAccNr, 9);
    codec.get_char(accountExtension, 3);
    formatted = codec.get_string(256);
}

void Global_CustomerID::_put(QEL_Codec& codec) const {
    codec.put_char(clearingNr, 7);
    codec.put_char(masterCustomerNr, 9);
    codec.put_string(formatted, 256);
}

void Global_CustomerID::_get(QEL_Codec& codec) {
    codec.get_char(clearingNr, 7);
    codec.get_char(masterCustomerNr, 9);
    formatted = codec.get_string(256);
}

void Global_TBContractNr::_put(QEL_Codec& codec) const {
    customerId._put(codec);
    codec.put_enum(contractType, 5);
    codec.put_char(consecutiveNr, 4);
}

void Global_TBContractNr::_get(QEL_Codec& codec) {
    customerId._get(codec);
    contractType = codec.get_enum(5);
    codec.get_char(consecutiveNr, 4);
}

void Global_PaymentId::_put(QEL_Codec& codec) const {
    codec.put_string(id, 256);
}

void Global_PaymentId::_get(QEL_Codec& codec) {
    id = codec.get_string(256);
}

void Global_PaymentKey::_put(QEL_Codec& codec) const {
    paymentId._put(codec);
    customerId._put(codec);
    codec.put_string(clientId, 256);
}

void Global_PaymentKey::_get(QEL_Codec& codec) {
    paymentId._get(codec);
    customerId._get(codec);
    clientId = codec.get_string(256);
}

void Global_Security::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    codec.put_string(shortText, 256);
    for (std::uint32_t i = 0; i < 3; ++i) {
        codec.put_string(longText[i], 256);
    }
    currency._put(codec);
    codec.put_char(shortCode, 4);
}

void Global_Security::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    shortText = codec.get_string(256);
    for (std::uint32_t i = 0; i < 3; ++i) {
        longText[i] = codec.get_string(256);
    }
    currency._get(codec);
    codec.get_char(shortCode, 4);
}

void Global_ShortPair::_put(QEL_Codec& codec) const {
    codec.put_short(&first, 1);
    codec.put_short(&second, 1);
}

void Global_ShortPair::_get(QEL_Codec& codec) {
    codec.get_short(&first, 1);
    codec.get_short(&second, 1);
}

void Global_TechnicalException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void Global_TechnicalException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void Global_TechnicalException::_read_and_raise(QEL_Codec& codec) {
    Global_TechnicalException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType Global_TechnicalException::_type = {Global_TechnicalException::_static_rep_id(), &Global_TechnicalException::_read_and_raise};

void QELWEB_NameValue::_put(QEL_Codec& codec) const {
    codec.put_string(name, 0);
    codec.put_string(value, 0);
}

void QELWEB_NameValue::_get(QEL_Codec& codec) {
    name = codec.get_string(0);
    value = codec.get_string(0);
}

void QELWEB_iorMapperException::_put(QEL_Codec& codec) const {
    codec.put_string(reason, 0);
}

void QELWEB_iorMapperException::_get(QEL_Codec& codec) {
    reason = codec.get_string(0);
}

void QELWEB_iorMapperException::_read_and_raise(QEL_Codec& codec) {
    QELWEB_iorMapperException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType QELWEB_iorMapperException::_type = {QELWEB_iorMapperException::_static_rep_id(), &QELWEB_iorMapperException::_read_and_raise};

void PaymentHeader_SignInfo::_put(QEL_Codec& codec) const {
    codec.put_enum(signStatus, 4);
    codec.put_boolean(&approvalMissing, 1);
}

void PaymentHeader_SignInfo::_get(QEL_Codec& codec) {
    signStatus = codec.get_enum(4);
    codec.get_boolean(&approvalMissing, 1);
}

void PaymentHeader_SwissBankData::_put(QEL_Codec& codec) const {
    codec.put_string(accountNr, 256);
    codec.put_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(addressLines[i], 256);
    }
}

void PaymentHeader_SwissBankData::_get(QEL_Codec& codec) {
    accountNr = codec.get_string(256);
    codec.get_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        addressLines[i] = codec.get_string(256);
    }
}

void PaymentHeader_PttData::_put(QEL_Codec& codec) const {
    codec.put_string(accountNr, 256);
    codec.put_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(addressLines[i], 256);
    }
    codec.put_string(postAccountNr, 256);
}

void PaymentHeader_PttData::_get(QEL_Codec& codec) {
    accountNr = codec.get_string(256);
    codec.get_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        addressLines[i] = codec.get_string(256);
    }
    postAccountNr = codec.get_string(256);
}

void PaymentHeader_EsrData::_put(QEL_Codec& codec) const {
    codec.put_string(referenceNr, 256);
    codec.put_string(postAccountNr, 256);
}

void PaymentHeader_EsrData::_get(QEL_Codec& codec) {
    referenceNr = codec.get_string(256);
    postAccountNr = codec.get_string(256);
}

void PaymentHeader_ForeignData::_put(QEL_Codec& codec) const {
    codec.put_string(accountNr, 256);
    codec.put_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(addressLines[i], 256);
    }
    codec.put_char(swiftCode, 12);
    codec.put_enum(fees, 4);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(instructionLines1[i], 256);
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        codec.put_string(instructionLines2[i], 256);
    }
    codec.put_enum(instructionOption, 5);
}

void PaymentHeader_ForeignData::_get(QEL_Codec& codec) {
    accountNr = codec.get_string(256);
    codec.get_char(clearingNr, 7);
    for (std::uint32_t i = 0; i < 4; ++i) {
        addressLines[i] = codec.get_string(256);
    }
    codec.get_char(swiftCode, 12);
    fees = codec.get_enum(4);
    for (std::uint32_t i = 0; i < 4; ++i) {
        instructionLines1[i] = codec.get_string(256);
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        instructionLines2[i] = codec.get_string(256);
    }
    instructionOption = codec.get_enum(5);
}

void PaymentHeader_AccountTransferData::_put(QEL_Codec& codec) const {
    executionDate._put(codec);
    executionTime._put(codec);
    beneficiaryAccountNr._put(codec);
    payeeAmount._put(codec);
    codec.put_boolean(&debit, 1);
    codec.put_enum(conversion, 11);
    currencyRate1._put(codec);
    currencyRate2._put(codec);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(messageLines[i], 256);
    }
}

void PaymentHeader_AccountTransferData::_get(QEL_Codec& codec) {
    executionDate._get(codec);
    executionTime._get(codec);
    beneficiaryAccountNr._get(codec);
    payeeAmount._get(codec);
    codec.get_boolean(&debit, 1);
    conversion = codec.get_enum(11);
    currencyRate1._get(codec);
    currencyRate2._get(codec);
    for (std::uint32_t i = 0; i < 4; ++i) {
        messageLines[i] = codec.get_string(256);
    }
}

PaymentHeader_PaymentData::PaymentHeader_PaymentData(const PaymentHeader_PaymentData& other) {
    *this = other;
}

PaymentHeader_PaymentData& PaymentHeader_PaymentData::operator=(const PaymentHeader_PaymentData& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new PaymentHeader_SwissBankData(*static_cast<const PaymentHeader_SwissBankData*>(other.value.object));
        break;
    case 1:
        value.object = new PaymentHeader_PttData(*static_cast<const PaymentHeader_PttData*>(other.value.object));
        break;
    case 2:
        value.object = new PaymentHeader_EsrData(*static_cast<const PaymentHeader_EsrData*>(other.value.object));
        break;
    case 3:
        value.object = new PaymentHeader_ForeignData(*static_cast<const PaymentHeader_ForeignData*>(other.value.object));
        break;
    case 4:
        value.object = new PaymentHeader_AccountTransferData(*static_cast<const PaymentHeader_AccountTransferData*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void PaymentHeader_PaymentData::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<PaymentHeader_SwissBankData*>(value.object);
            break;
        case 1:
            delete static_cast<PaymentHeader_PttData*>(value.object);
            break;
        case 2:
            delete static_cast<PaymentHeader_EsrData*>(value.object);
            break;
        case 3:
            delete static_cast<PaymentHeader_ForeignData*>(value.object);
            break;
        case 4:
            delete static_cast<PaymentHeader_AccountTransferData*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void PaymentHeader_PaymentData::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1 || d == 2 || d == 3 || d == 4)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const PaymentHeader_SwissBankData& PaymentHeader_PaymentData::swissBank() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_SwissBankData*>(value.object);
}

PaymentHeader_SwissBankData& PaymentHeader_PaymentData::swissBank() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_SwissBankData*>(value.object);
}

void PaymentHeader_PaymentData::swissBank(const PaymentHeader_SwissBankData& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<PaymentHeader_SwissBankData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_SwissBankData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_PttData& PaymentHeader_PaymentData::ptt() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_PttData*>(value.object);
}

PaymentHeader_PttData& PaymentHeader_PaymentData::ptt() {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_PttData*>(value.object);
}

void PaymentHeader_PaymentData::ptt(const PaymentHeader_PttData& v) {
    const std::uint32_t d = 1;
    if (set && (discriminator == 1)) {
        auto* held = static_cast<PaymentHeader_PttData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_PttData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_EsrData& PaymentHeader_PaymentData::esr() const {
    if (!set || !(discriminator == 2))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_EsrData*>(value.object);
}

PaymentHeader_EsrData& PaymentHeader_PaymentData::esr() {
    if (!set || !(discriminator == 2))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_EsrData*>(value.object);
}

void PaymentHeader_PaymentData::esr(const PaymentHeader_EsrData& v) {
    const std::uint32_t d = 2;
    if (set && (discriminator == 2)) {
        auto* held = static_cast<PaymentHeader_EsrData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_EsrData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_ForeignData& PaymentHeader_PaymentData::foreign() const {
    if (!set || !(discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_ForeignData*>(value.object);
}

PaymentHeader_ForeignData& PaymentHeader_PaymentData::foreign() {
    if (!set || !(discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_ForeignData*>(value.object);
}

void PaymentHeader_PaymentData::foreign(const PaymentHeader_ForeignData& v) {
    const std::uint32_t d = 3;
    if (set && (discriminator == 3)) {
        auto* held = static_cast<PaymentHeader_ForeignData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_ForeignData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_AccountTransferData& PaymentHeader_PaymentData::accountTransfer() const {
    if (!set || !(discriminator == 4))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_AccountTransferData*>(value.object);
}

PaymentHeader_AccountTransferData& PaymentHeader_PaymentData::accountTransfer() {
    if (!set || !(discriminator == 4))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_AccountTransferData*>(value.object);
}

void PaymentHeader_PaymentData::accountTransfer(const PaymentHeader_AccountTransferData& v) {
    const std::uint32_t d = 4;
    if (set && (discriminator == 4)) {
        auto* held = static_cast<PaymentHeader_AccountTransferData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_AccountTransferData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void PaymentHeader_PaymentData::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 6);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const PaymentHeader_SwissBankData*>(value.object)->_put(codec);
        break;
    case 1:
        static_cast<const PaymentHeader_PttData*>(value.object)->_put(codec);
        break;
    case 2:
        static_cast<const PaymentHeader_EsrData*>(value.object)->_put(codec);
        break;
    case 3:
        static_cast<const PaymentHeader_ForeignData*>(value.object)->_put(codec);
        break;
    case 4:
        static_cast<const PaymentHeader_AccountTransferData*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void PaymentHeader_PaymentData::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(6);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new PaymentHeader_SwissBankData();
        static_cast<PaymentHeader_SwissBankData*>(value.object)->_get(codec);
        break;
    case 1:
        value.object = new PaymentHeader_PttData();
        static_cast<PaymentHeader_PttData*>(value.object)->_get(codec);
        break;
    case 2:
        value.object = new PaymentHeader_EsrData();
        static_cast<PaymentHeader_EsrData*>(value.object)->_get(codec);
        break;
    case 3:
        value.object = new PaymentHeader_ForeignData();
        static_cast<PaymentHeader_ForeignData*>(value.object)->_get(codec);
        break;
    case 4:
        value.object = new PaymentHeader_AccountTransferData();
        static_cast<PaymentHeader_AccountTransferData*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

void PaymentHeader_SingleData::_put(QEL_Codec& codec) const {
    codec.put_enum(status, 4);
    codec.put_boolean(&salary, 1);
}

void PaymentHeader_SingleData::_get(QEL_Codec& codec) {
    status = codec.get_enum(4);
    codec.get_boolean(&salary, 1);
}

void PaymentHeader_StandingData::_put(QEL_Codec& codec) const {
    codec.put_enum(status, 4);
    codec.put_enum(periodicity, 6);
    firstExecutionDate._put(codec);
    lastExecutionDate._put(codec);
    codec.put_short(&executionDay, 1);
}

void PaymentHeader_StandingData::_get(QEL_Codec& codec) {
    status = codec.get_enum(4);
    periodicity = codec.get_enum(6);
    firstExecutionDate._get(codec);
    lastExecutionDate._get(codec);
    codec.get_short(&executionDay, 1);
}

PaymentHeader_PaymentCatData::PaymentHeader_PaymentCatData(const PaymentHeader_PaymentCatData& other) {
    *this = other;
}

PaymentHeader_PaymentCatData& PaymentHeader_PaymentCatData::operator=(const PaymentHeader_PaymentCatData& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new PaymentHeader_SingleData(*static_cast<const PaymentHeader_SingleData*>(other.value.object));
        break;
    case 1:
        value.object = new PaymentHeader_StandingData(*static_cast<const PaymentHeader_StandingData*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void PaymentHeader_PaymentCatData::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<PaymentHeader_SingleData*>(value.object);
            break;
        case 1:
            delete static_cast<PaymentHeader_StandingData*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void PaymentHeader_PaymentCatData::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const PaymentHeader_SingleData& PaymentHeader_PaymentCatData::single() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_SingleData*>(value.object);
}

PaymentHeader_SingleData& PaymentHeader_PaymentCatData::single() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_SingleData*>(value.object);
}

void PaymentHeader_PaymentCatData::single(const PaymentHeader_SingleData& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<PaymentHeader_SingleData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_SingleData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_StandingData& PaymentHeader_PaymentCatData::standing() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_StandingData*>(value.object);
}

PaymentHeader_StandingData& PaymentHeader_PaymentCatData::standing() {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_StandingData*>(value.object);
}

void PaymentHeader_PaymentCatData::standing(const PaymentHeader_StandingData& v) {
    const std::uint32_t d = 1;
    if (set && (discriminator == 1)) {
        auto* held = static_cast<PaymentHeader_StandingData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_StandingData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void PaymentHeader_PaymentCatData::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 3);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const PaymentHeader_SingleData*>(value.object)->_put(codec);
        break;
    case 1:
        static_cast<const PaymentHeader_StandingData*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void PaymentHeader_PaymentCatData::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(3);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new PaymentHeader_SingleData();
        static_cast<PaymentHeader_SingleData*>(value.object)->_get(codec);
        break;
    case 1:
        value.object = new PaymentHeader_StandingData();
        static_cast<PaymentHeader_StandingData*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

void PaymentHeader_Payment::_put(QEL_Codec& codec) const {
    paymentKey._put(codec);
    codec.put_enum(paymentStatus, 3);
    data._put(codec);
    category._put(codec);
    debitAccount._put(codec);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(textLines1[i], 256);
    }
    transferredAmount._put(codec);
    executionDate._put(codec);
    codec.put_enum(notification, 5);
    codec.put_string(bookingText, 256);
    for (std::uint32_t i = 0; i < 4; ++i) {
        codec.put_string(textLines2[i], 256);
    }
    signInfo._put(codec);
}

void PaymentHeader_Payment::_get(QEL_Codec& codec) {
    paymentKey._get(codec);
    paymentStatus = codec.get_enum(3);
    data._get(codec);
    category._get(codec);
    debitAccount._get(codec);
    for (std::uint32_t i = 0; i < 4; ++i) {
        textLines1[i] = codec.get_string(256);
    }
    transferredAmount._get(codec);
    executionDate._get(codec);
    notification = codec.get_enum(5);
    bookingText = codec.get_string(256);
    for (std::uint32_t i = 0; i < 4; ++i) {
        textLines2[i] = codec.get_string(256);
    }
    signInfo._get(codec);
}

void PaymentHeader_GeneralSubmitData::_put(QEL_Codec& codec) const {
    paymentId._put(codec);
    codec.put_enum(signatureStatus, 4);
}

void PaymentHeader_GeneralSubmitData::_get(QEL_Codec& codec) {
    paymentId._get(codec);
    signatureStatus = codec.get_enum(4);
}

void PaymentHeader_AccTransferSubmitData::_put(QEL_Codec& codec) const {
    paymentId._put(codec);
    codec.put_enum(signatureStatus, 4);
    executionDate._put(codec);
}

void PaymentHeader_AccTransferSubmitData::_get(QEL_Codec& codec) {
    paymentId._get(codec);
    signatureStatus = codec.get_enum(4);
    executionDate._get(codec);
}

PaymentHeader_SubmitData::PaymentHeader_SubmitData(const PaymentHeader_SubmitData& other) {
    *this = other;
}

PaymentHeader_SubmitData& PaymentHeader_SubmitData::operator=(const PaymentHeader_SubmitData& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0: case 1: case 2: case 3:
        value.object = new PaymentHeader_GeneralSubmitData(*static_cast<const PaymentHeader_GeneralSubmitData*>(other.value.object));
        break;
    case 4:
        value.object = new PaymentHeader_AccTransferSubmitData(*static_cast<const PaymentHeader_AccTransferSubmitData*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void PaymentHeader_SubmitData::_reset() {
    if (set) {
        switch (discriminator) {
        case 0: case 1: case 2: case 3:
            delete static_cast<PaymentHeader_GeneralSubmitData*>(value.object);
            break;
        case 4:
            delete static_cast<PaymentHeader_AccTransferSubmitData*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void PaymentHeader_SubmitData::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1 || d == 2 || d == 3 || d == 4)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const PaymentHeader_GeneralSubmitData& PaymentHeader_SubmitData::general() const {
    if (!set || !(discriminator == 0 || discriminator == 1 || discriminator == 2 || discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_GeneralSubmitData*>(value.object);
}

PaymentHeader_GeneralSubmitData& PaymentHeader_SubmitData::general() {
    if (!set || !(discriminator == 0 || discriminator == 1 || discriminator == 2 || discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_GeneralSubmitData*>(value.object);
}

void PaymentHeader_SubmitData::general(const PaymentHeader_GeneralSubmitData& v) {
    general(v, 0);
}

void PaymentHeader_SubmitData::general(const PaymentHeader_GeneralSubmitData& v, std::uint32_t d) {
    if (!(d == 0 || d == 1 || d == 2 || d == 3))
        ci_raise_union_branch();
    if (set && (discriminator == 0 || discriminator == 1 || discriminator == 2 || discriminator == 3)) {
        auto* held = static_cast<PaymentHeader_GeneralSubmitData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_GeneralSubmitData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const PaymentHeader_AccTransferSubmitData& PaymentHeader_SubmitData::accTransfer() const {
    if (!set || !(discriminator == 4))
        ci_raise_union_branch();
    return *static_cast<const PaymentHeader_AccTransferSubmitData*>(value.object);
}

PaymentHeader_AccTransferSubmitData& PaymentHeader_SubmitData::accTransfer() {
    if (!set || !(discriminator == 4))
        ci_raise_union_branch();
    return *static_cast<PaymentHeader_AccTransferSubmitData*>(value.object);
}

void PaymentHeader_SubmitData::accTransfer(const PaymentHeader_AccTransferSubmitData& v) {
    const std::uint32_t d = 4;
    if (set && (discriminator == 4)) {
        auto* held = static_cast<PaymentHeader_AccTransferSubmitData*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new PaymentHeader_AccTransferSubmitData(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void PaymentHeader_SubmitData::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 6);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0: case 1: case 2: case 3:
        static_cast<const PaymentHeader_GeneralSubmitData*>(value.object)->_put(codec);
        break;
    case 4:
        static_cast<const PaymentHeader_AccTransferSubmitData*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void PaymentHeader_SubmitData::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(6);
    set = 1;
    switch (discriminator) {
    case 0: case 1: case 2: case 3:
        value.object = new PaymentHeader_GeneralSubmitData();
        static_cast<PaymentHeader_GeneralSubmitData*>(value.object)->_get(codec);
        break;
    case 4:
        value.object = new PaymentHeader_AccTransferSubmitData();
        static_cast<PaymentHeader_AccTransferSubmitData*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

void FileTransferService_FileId::_put(QEL_Codec& codec) const {
    codec.put_char(clearingNr, 7);
    codec.put_char(customerNr, 9);
    codec.put_char(fileNr, 13);
}

void FileTransferService_FileId::_get(QEL_Codec& codec) {
    codec.get_char(clearingNr, 7);
    codec.get_char(customerNr, 9);
    codec.get_char(fileNr, 13);
}

void FileTransferService_DTAFile::_put(QEL_Codec& codec) const {
    fileId._put(codec);
    codec.put_enum(fileStatus, 6);
    signInfo._put(codec);
    dateReceived._put(codec);
    codec.put_short(&nrOfOrders, 1);
    codec.put_short(&nrOfIncorrectOrders, 1);
    total._put(codec);
}

void FileTransferService_DTAFile::_get(QEL_Codec& codec) {
    fileId._get(codec);
    fileStatus = codec.get_enum(6);
    signInfo._get(codec);
    dateReceived._get(codec);
    codec.get_short(&nrOfOrders, 1);
    codec.get_short(&nrOfIncorrectOrders, 1);
    total._get(codec);
}

void FileTransferService_UploadResult::_put(QEL_Codec& codec) const {
    codec.put_char(fileNr, 13);
    codec.put_long(&numberOK, 1);
    codec.put_long(&numberChanged, 1);
    codec.put_long(&numberBad, 1);
}

void FileTransferService_UploadResult::_get(QEL_Codec& codec) {
    codec.get_char(fileNr, 13);
    codec.get_long(&numberOK, 1);
    codec.get_long(&numberChanged, 1);
    codec.get_long(&numberBad, 1);
}

void FileTransferService_BESRFileSelection::_put(QEL_Codec& codec) const {
    codec.put_enum(kind, 3);
    accountNr._put(codec);
}

void FileTransferService_BESRFileSelection::_get(QEL_Codec& codec) {
    kind = codec.get_enum(3);
    accountNr._get(codec);
}

void FileTransferService_BESRFileKey::_put(QEL_Codec& codec) const {
    codec.put_char(recordType, 5);
    codec.put_char(fileName, 9);
    codec.put_char(date, 9);
    codec.put_char(number, 9);
    accountNr._put(codec);
}

void FileTransferService_BESRFileKey::_get(QEL_Codec& codec) {
    codec.get_char(recordType, 5);
    codec.get_char(fileName, 9);
    codec.get_char(date, 9);
    codec.get_char(number, 9);
    accountNr._get(codec);
}

void FileTransferService_BESRFile::_put(QEL_Codec& codec) const {
    codec.put_string(name, 256);
    codec.put_short(&nrOfOrders, 1);
    total._put(codec);
    period._put(codec);
    key._put(codec);
}

void FileTransferService_BESRFile::_get(QEL_Codec& codec) {
    name = codec.get_string(256);
    codec.get_short(&nrOfOrders, 1);
    total._get(codec);
    period._get(codec);
    key._get(codec);
}

void FileTransferService_DTAOrder::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_char(code1, 6);
    codec.put_char(code2, 6);
    date1._put(codec);
    date2._put(codec);
    amount1._put(codec);
    amount2._put(codec);
    for (std::uint32_t i = 0; i < 6; ++i) {
        amounts[i]._put(codec);
    }
    signInfo._put(codec);
}

void FileTransferService_DTAOrder::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    codec.get_char(code1, 6);
    codec.get_char(code2, 6);
    date1._get(codec);
    date2._get(codec);
    amount1._get(codec);
    amount2._get(codec);
    for (std::uint32_t i = 0; i < 6; ++i) {
        amounts[i]._get(codec);
    }
    signInfo._get(codec);
}

void FileTransferService_FileTransferServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void FileTransferService_FileTransferServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void FileTransferService_FileTransferServiceException::_read_and_raise(QEL_Codec& codec) {
    FileTransferService_FileTransferServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType FileTransferService_FileTransferServiceException::_type = {FileTransferService_FileTransferServiceException::_static_rep_id(), &FileTransferService_FileTransferServiceException::_read_and_raise};

void SessionService_Language::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 6);
    codec.put_string(name, 256);
}

void SessionService_Language::_get(QEL_Codec& codec) {
    code = codec.get_enum(6);
    name = codec.get_string(256);
}

void SessionService_Authorisation::_put(QEL_Codec& codec) const {
    codec.put_enum(signatureRight, 4);
    codec.put_enum(accessRight, 5);
}

void SessionService_Authorisation::_get(QEL_Codec& codec) {
    signatureRight = codec.get_enum(4);
    accessRight = codec.get_enum(5);
}

void SessionService_Customer::_put(QEL_Codec& codec) const {
    contractNr._put(codec);
    codec.put_boolean(&selected, 1);
    codec.put_string(customerName, 256);
    codec.put_enum(clientType, 4);
    codec.put_short(&nrOfAccounts, 1);
    codec.put_short(&nrOfCustodyAccounts, 1);
    codec.put_short(&nrOfAssets, 1);
    authorisation._put(codec);
}

void SessionService_Customer::_get(QEL_Codec& codec) {
    contractNr._get(codec);
    codec.get_boolean(&selected, 1);
    customerName = codec.get_string(256);
    clientType = codec.get_enum(4);
    codec.get_short(&nrOfAccounts, 1);
    codec.get_short(&nrOfCustodyAccounts, 1);
    codec.get_short(&nrOfAssets, 1);
    authorisation._get(codec);
}

SessionService_CustomerSelection::SessionService_CustomerSelection(const SessionService_CustomerSelection& other) {
    *this = other;
}

SessionService_CustomerSelection& SessionService_CustomerSelection::operator=(const SessionService_CustomerSelection& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new SessionService_TBContractNrList(*static_cast<const SessionService_TBContractNrList*>(other.value.object));
        break;
    case 1:
        value.boolean = other.value.boolean;
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void SessionService_CustomerSelection::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<SessionService_TBContractNrList*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void SessionService_CustomerSelection::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const SessionService_TBContractNrList& SessionService_CustomerSelection::contracts() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const SessionService_TBContractNrList*>(value.object);
}

SessionService_TBContractNrList& SessionService_CustomerSelection::contracts() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<SessionService_TBContractNrList*>(value.object);
}

void SessionService_CustomerSelection::contracts(const SessionService_TBContractNrList& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<SessionService_TBContractNrList*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new SessionService_TBContractNrList(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

std::int32_t SessionService_CustomerSelection::allCustomers() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return value.boolean;
}

void SessionService_CustomerSelection::allCustomers(std::int32_t v) {
    const std::uint32_t d = 1;
    _reset();
    value.boolean = v;
    discriminator = d;
    set = 1;
}

void SessionService_CustomerSelection::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 3);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const SessionService_TBContractNrList*>(value.object)->_put(codec);
        break;
    case 1:
        codec.put_boolean(&value.boolean, 1);
        break;
    default:
        break;
    }
}

void SessionService_CustomerSelection::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(3);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new SessionService_TBContractNrList();
        static_cast<SessionService_TBContractNrList*>(value.object)->_get(codec);
        break;
    case 1:
        codec.get_boolean(&value.boolean, 1);
        break;
    default:
        break;
    }
}

void SessionService_CurrencyInfo::_put(QEL_Codec& codec) const {
    currency._put(codec);
    codec.put_string(country, 256);
}

void SessionService_CurrencyInfo::_get(QEL_Codec& codec) {
    currency._get(codec);
    country = codec.get_string(256);
}

void SessionService_MailMessage::_put(QEL_Codec& codec) const {
    codec.put_string(subject, 256);
    codec.put_string(receiver, 256);
    codec.put_string(message, 4194304);
    codec.put_string(mailAddress, 256);
    codec.put_string(phone, 256);
}

void SessionService_MailMessage::_get(QEL_Codec& codec) {
    subject = codec.get_string(256);
    receiver = codec.get_string(256);
    message = codec.get_string(4194304);
    mailAddress = codec.get_string(256);
    phone = codec.get_string(256);
}

void SessionService_Challenge::_put(QEL_Codec& codec) const {
    codec.put_string(challenge, 256);
}

void SessionService_Challenge::_get(QEL_Codec& codec) {
    challenge = codec.get_string(256);
}

void SessionService_ClientInfo::_put(QEL_Codec& codec) const {
    codec.put_string(formOfAddress, 256);
    codec.put_string(name, 256);
    codec.put_string(address, 256);
    language._put(codec);
    codec.put_enum(clientType, 4);
    loginTime._put(codec);
    codec.put_short(&nrOfAccounts, 1);
    codec.put_short(&nrOfCustodyAccounts, 1);
    codec.put_short(&nrOfContracts, 1);
    codec.put_short(&nrOfAssets, 1);
    codec.put_boolean(&infoFlag, 1);
    codec.put_string(infoText, 0);
}

void SessionService_ClientInfo::_get(QEL_Codec& codec) {
    formOfAddress = codec.get_string(256);
    name = codec.get_string(256);
    address = codec.get_string(256);
    language._get(codec);
    clientType = codec.get_enum(4);
    loginTime._get(codec);
    codec.get_short(&nrOfAccounts, 1);
    codec.get_short(&nrOfCustodyAccounts, 1);
    codec.get_short(&nrOfContracts, 1);
    codec.get_short(&nrOfAssets, 1);
    codec.get_boolean(&infoFlag, 1);
    infoText = codec.get_string(0);
}

void SessionService_ClientInfo_1_1::_put(QEL_Codec& codec) const {
    codec.put_string(formOfAddress, 256);
    codec.put_string(name, 256);
    codec.put_string(address, 256);
    language._put(codec);
    codec.put_enum(clientType, 4);
    loginTime._put(codec);
    codec.put_short(&nrOfAccounts, 1);
    codec.put_short(&nrOfCustodyAccounts, 1);
    codec.put_short(&nrOfContracts, 1);
    codec.put_short(&nrOfAssets, 1);
    codec.put_short(&furtherCount, 1);
    codec.put_boolean(&infoFlag, 1);
    codec.put_string(infoText, 0);
    codec.put_string(telNr, 256);
    codec.put_string(faxNr, 256);
    codec.put_string(eMail, 256);
    codec.put_enum(lockStatus, 3);
    codec.put_long(&totalCalls, 1);
    lastCall._put(codec);
    registrationDate._put(codec);
    codec.put_short(&indexOfTAN, 1);
}

void SessionService_ClientInfo_1_1::_get(QEL_Codec& codec) {
    formOfAddress = codec.get_string(256);
    name = codec.get_string(256);
    address = codec.get_string(256);
    language._get(codec);
    clientType = codec.get_enum(4);
    loginTime._get(codec);
    codec.get_short(&nrOfAccounts, 1);
    codec.get_short(&nrOfCustodyAccounts, 1);
    codec.get_short(&nrOfContracts, 1);
    codec.get_short(&nrOfAssets, 1);
    codec.get_short(&furtherCount, 1);
    codec.get_boolean(&infoFlag, 1);
    infoText = codec.get_string(0);
    telNr = codec.get_string(256);
    faxNr = codec.get_string(256);
    eMail = codec.get_string(256);
    lockStatus = codec.get_enum(3);
    codec.get_long(&totalCalls, 1);
    lastCall._get(codec);
    registrationDate._get(codec);
    codec.get_short(&indexOfTAN, 1);
}

void SessionService_ClientInfo_1_2::_put(QEL_Codec& codec) const {
    codec.put_string(formOfAddress, 256);
    codec.put_string(name, 256);
    codec.put_string(address, 256);
    language._put(codec);
    codec.put_enum(clientType, 4);
    loginTime._put(codec);
    codec.put_short(&nrOfAccounts, 1);
    codec.put_short(&nrOfCustodyAccounts, 1);
    codec.put_short(&nrOfContracts, 1);
    codec.put_short(&nrOfAssets, 1);
    codec.put_short(&furtherCount, 1);
    codec.put_boolean(&infoFlag, 1);
    codec.put_string(infoText, 0);
    codec.put_string(telNr, 256);
    codec.put_string(faxNr, 256);
    codec.put_string(eMail, 256);
    codec.put_enum(lockStatus, 3);
    codec.put_long(&totalCalls, 1);
    lastCall._put(codec);
    registrationDate._put(codec);
    codec.put_short(&indexOfTAN, 1);
    codec.put_boolean(&extFlag, 1);
    extPair._put(codec);
}

void SessionService_ClientInfo_1_2::_get(QEL_Codec& codec) {
    formOfAddress = codec.get_string(256);
    name = codec.get_string(256);
    address = codec.get_string(256);
    language._get(codec);
    clientType = codec.get_enum(4);
    loginTime._get(codec);
    codec.get_short(&nrOfAccounts, 1);
    codec.get_short(&nrOfCustodyAccounts, 1);
    codec.get_short(&nrOfContracts, 1);
    codec.get_short(&nrOfAssets, 1);
    codec.get_short(&furtherCount, 1);
    codec.get_boolean(&infoFlag, 1);
    infoText = codec.get_string(0);
    telNr = codec.get_string(256);
    faxNr = codec.get_string(256);
    eMail = codec.get_string(256);
    lockStatus = codec.get_enum(3);
    codec.get_long(&totalCalls, 1);
    lastCall._get(codec);
    registrationDate._get(codec);
    codec.get_short(&indexOfTAN, 1);
    codec.get_boolean(&extFlag, 1);
    extPair._get(codec);
}

void SessionService_SessionServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void SessionService_SessionServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void SessionService_SessionServiceException::_read_and_raise(QEL_Codec& codec) {
    SessionService_SessionServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType SessionService_SessionServiceException::_type = {SessionService_SessionServiceException::_static_rep_id(), &SessionService_SessionServiceException::_read_and_raise};

void AccountService_Account::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_char(customerMasterAccNr, 9);
    codec.put_string(accountCategory, 256);
    codec.put_string(accountHolder, 256);
    prevDayBalance._put(codec);
    currency._put(codec);
    nextWorkingDay._put(codec);
    codec.put_enum(accountType, 5);
    codec.put_long(&authorisationFlags, 1);
}

void AccountService_Account::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    codec.get_char(customerMasterAccNr, 9);
    accountCategory = codec.get_string(256);
    accountHolder = codec.get_string(256);
    prevDayBalance._get(codec);
    currency._get(codec);
    nextWorkingDay._get(codec);
    accountType = codec.get_enum(5);
    codec.get_long(&authorisationFlags, 1);
}

void AccountService_Account_1_1::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_char(customerMasterAccNr, 9);
    codec.put_string(accountCategory, 256);
    codec.put_string(accountHolder, 256);
    prevDayBalance._put(codec);
    currency._put(codec);
    nextWorkingDay._put(codec);
    codec.put_short(&accountType, 1);
    codec.put_long(&authorisationFlags, 1);
}

void AccountService_Account_1_1::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    codec.get_char(customerMasterAccNr, 9);
    accountCategory = codec.get_string(256);
    accountHolder = codec.get_string(256);
    prevDayBalance._get(codec);
    currency._get(codec);
    nextWorkingDay._get(codec);
    codec.get_short(&accountType, 1);
    codec.get_long(&authorisationFlags, 1);
}

void AccountService_BalanceOverviewItem::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_string(accountHolder, 256);
    currentBalance._put(codec);
    valueDateBalance._put(codec);
}

void AccountService_BalanceOverviewItem::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    accountHolder = codec.get_string(256);
    currentBalance._get(codec);
    valueDateBalance._get(codec);
}

void AccountService_BalanceOverviewItem_1_1::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_string(accountHolder, 256);
    currentBalance._put(codec);
    valueDateBalance._put(codec);
    codec.put_short(&accountType, 1);
}

void AccountService_BalanceOverviewItem_1_1::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    accountHolder = codec.get_string(256);
    currentBalance._get(codec);
    valueDateBalance._get(codec);
    codec.get_short(&accountType, 1);
}

void AccountService_TotalsPerCurrencyItem::_put(QEL_Codec& codec) const {
    currentBalance._put(codec);
    valueDateBalance._put(codec);
}

void AccountService_TotalsPerCurrencyItem::_get(QEL_Codec& codec) {
    currentBalance._get(codec);
    valueDateBalance._get(codec);
}

void AccountService_DetailItem::_put(QEL_Codec& codec) const {
    codec.put_string(text, 256);
    amount._put(codec);
    codec.put_enum(bookingLineType, 3);
}

void AccountService_DetailItem::_get(QEL_Codec& codec) {
    text = codec.get_string(256);
    amount._get(codec);
    bookingLineType = codec.get_enum(3);
}

void AccountService_BookingTexts::_put(QEL_Codec& codec) const {
    codec.put_string(standardText, 256);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
}

void AccountService_BookingTexts::_get(QEL_Codec& codec) {
    standardText = codec.get_string(256);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
}

void AccountService_StatementItem::_put(QEL_Codec& codec) const {
    balance._put(codec);
    bookingDate._put(codec);
    valueDate._put(codec);
    amount._put(codec);
    texts._put(codec);
    codec.put_char(transactionNr, 19);
    details._put(codec);
}

void AccountService_StatementItem::_get(QEL_Codec& codec) {
    balance._get(codec);
    bookingDate._get(codec);
    valueDate._get(codec);
    amount._get(codec);
    texts._get(codec);
    codec.get_char(transactionNr, 19);
    details._get(codec);
}

void AccountService_BESROptions::_put(QEL_Codec& codec) const {
    codec.put_enum(option1, 8);
    codec.put_enum(option2, 4);
    codec.put_enum(option3, 4);
    codec.put_short(&value, 1);
}

void AccountService_BESROptions::_get(QEL_Codec& codec) {
    option1 = codec.get_enum(8);
    option2 = codec.get_enum(4);
    option3 = codec.get_enum(4);
    codec.get_short(&value, 1);
}

void AccountService_FundsPosition::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    codec.put_string(name, 256);
    codec.put_string(text, 256);
}

void AccountService_FundsPosition::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    name = codec.get_string(256);
    text = codec.get_string(256);
}

void AccountService_FundsAccount::_put(QEL_Codec& codec) const {
    custodyAccountNr._put(codec);
    codec.put_char(currencyCode, 4);
    codec.put_string(text, 256);
    value1._put(codec);
    date1._put(codec);
    value2._put(codec);
    date2._put(codec);
    value3._put(codec);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    positions._put(codec);
}

void AccountService_FundsAccount::_get(QEL_Codec& codec) {
    custodyAccountNr._get(codec);
    codec.get_char(currencyCode, 4);
    text = codec.get_string(256);
    value1._get(codec);
    date1._get(codec);
    value2._get(codec);
    date2._get(codec);
    value3._get(codec);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    positions._get(codec);
}

void AccountService_ValutaItem::_put(QEL_Codec& codec) const {
    valueDate._put(codec);
    amount1._put(codec);
    amount2._put(codec);
    amount3._put(codec);
}

void AccountService_ValutaItem::_get(QEL_Codec& codec) {
    valueDate._get(codec);
    amount1._get(codec);
    amount2._get(codec);
    amount3._get(codec);
}

void AccountService_CashOnDeposit::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_string(text, 256);
    amount._put(codec);
    period._put(codec);
    rate._put(codec);
}

void AccountService_CashOnDeposit::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    text = codec.get_string(256);
    amount._get(codec);
    period._get(codec);
    rate._get(codec);
}

void AccountService_AccountServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void AccountService_AccountServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void AccountService_AccountServiceException::_read_and_raise(QEL_Codec& codec) {
    AccountService_AccountServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType AccountService_AccountServiceException::_type = {AccountService_AccountServiceException::_static_rep_id(), &AccountService_AccountServiceException::_read_and_raise};

void AssetReportService_AmountPercent::_put(QEL_Codec& codec) const {
    amount._put(codec);
    percent._put(codec);
}

void AssetReportService_AmountPercent::_get(QEL_Codec& codec) {
    amount._get(codec);
    percent._get(codec);
}

void AssetReportService_ColumnTitleGroup::_put(QEL_Codec& codec) const {
    codec.put_string(title1, 256);
    codec.put_string(title2, 256);
}

void AssetReportService_ColumnTitleGroup::_get(QEL_Codec& codec) {
    title1 = codec.get_string(256);
    title2 = codec.get_string(256);
}

void AssetReportService_AssetBalanceItem::_put(QEL_Codec& codec) const {
    amount1._put(codec);
    codec.put_string(header, 256);
    amount2._put(codec);
    amount3._put(codec);
    amount4._put(codec);
    amount5._put(codec);
    amount6._put(codec);
}

void AssetReportService_AssetBalanceItem::_get(QEL_Codec& codec) {
    amount1._get(codec);
    header = codec.get_string(256);
    amount2._get(codec);
    amount3._get(codec);
    amount4._get(codec);
    amount5._get(codec);
    amount6._get(codec);
}

void AssetReportService_InvestmentOrCurrencyItem::_put(QEL_Codec& codec) const {
    codec.put_string(header, 256);
    amounts._put(codec);
}

void AssetReportService_InvestmentOrCurrencyItem::_get(QEL_Codec& codec) {
    header = codec.get_string(256);
    amounts._get(codec);
}

void AssetReportService_IncomeItem::_put(QEL_Codec& codec) const {
    codec.put_string(header, 256);
    amount1._put(codec);
    amount2._put(codec);
    amounts._put(codec);
}

void AssetReportService_IncomeItem::_get(QEL_Codec& codec) {
    header = codec.get_string(256);
    amount1._get(codec);
    amount2._get(codec);
    amounts._get(codec);
}

void AssetReportService_AssetTotalAndList::_put(QEL_Codec& codec) const {
    total._put(codec);
    lines._put(codec);
}

void AssetReportService_AssetTotalAndList::_get(QEL_Codec& codec) {
    total._get(codec);
    lines._get(codec);
}

void AssetReportService_InvestmentOrCurrencyTotalAndList::_put(QEL_Codec& codec) const {
    columnTitles._put(codec);
    total._put(codec);
    lines._put(codec);
}

void AssetReportService_InvestmentOrCurrencyTotalAndList::_get(QEL_Codec& codec) {
    columnTitles._get(codec);
    total._get(codec);
    lines._get(codec);
}

void AssetReportService_IncomeTotalAndList::_put(QEL_Codec& codec) const {
    currencyTitles._put(codec);
    total._put(codec);
    lines._put(codec);
}

void AssetReportService_IncomeTotalAndList::_get(QEL_Codec& codec) {
    currencyTitles._get(codec);
    total._get(codec);
    lines._get(codec);
}

void AssetReportService_AssetAndLiabilitiesReport::_put(QEL_Codec& codec) const {
    reportDate._put(codec);
    codec.put_char(currencyCode, 4);
    table1._put(codec);
    table2._put(codec);
    table3._put(codec);
}

void AssetReportService_AssetAndLiabilitiesReport::_get(QEL_Codec& codec) {
    reportDate._get(codec);
    codec.get_char(currencyCode, 4);
    table1._get(codec);
    table2._get(codec);
    table3._get(codec);
}

void AssetReportService_InvestmentCategoriesReport::_put(QEL_Codec& codec) const {
    reportDate._put(codec);
    codec.put_char(currencyCode, 4);
    table._put(codec);
}

void AssetReportService_InvestmentCategoriesReport::_get(QEL_Codec& codec) {
    reportDate._get(codec);
    codec.get_char(currencyCode, 4);
    table._get(codec);
}

void AssetReportService_CurrencyOverviewReport::_put(QEL_Codec& codec) const {
    reportDate._put(codec);
    codec.put_char(currencyCode, 4);
    table1._put(codec);
    table2._put(codec);
}

void AssetReportService_CurrencyOverviewReport::_get(QEL_Codec& codec) {
    reportDate._get(codec);
    codec.get_char(currencyCode, 4);
    table1._get(codec);
    table2._get(codec);
}

void AssetReportService_IncomeAndCapitalMaturitiesReport::_put(QEL_Codec& codec) const {
    reportDate._put(codec);
    codec.put_char(currencyCode, 4);
    table1._put(codec);
    table2._put(codec);
}

void AssetReportService_IncomeAndCapitalMaturitiesReport::_get(QEL_Codec& codec) {
    reportDate._get(codec);
    codec.get_char(currencyCode, 4);
    table1._get(codec);
    table2._get(codec);
}

void AssetReportService_Asset::_put(QEL_Codec& codec) const {
    codec.put_ushort(&assetNumber, 1);
    codec.put_string(assetDescription, 24);
    currency._put(codec);
    codec.put_string(trusteeReference, 9);
}

void AssetReportService_Asset::_get(QEL_Codec& codec) {
    codec.get_ushort(&assetNumber, 1);
    assetDescription = codec.get_string(24);
    currency._get(codec);
    trusteeReference = codec.get_string(9);
}

void AssetReportService_AssetServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void AssetReportService_AssetServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void AssetReportService_AssetServiceException::_read_and_raise(QEL_Codec& codec) {
    AssetReportService_AssetServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType AssetReportService_AssetServiceException::_type = {AssetReportService_AssetServiceException::_static_rep_id(), &AssetReportService_AssetServiceException::_read_and_raise};

void CustodyAccountService_CustodyAccount::_put(QEL_Codec& codec) const {
    custodyAccountNr._put(codec);
    customerId._put(codec);
    codec.put_string(customerName, 256);
    codec.put_string(accountLabel, 256);
}

void CustodyAccountService_CustodyAccount::_get(QEL_Codec& codec) {
    custodyAccountNr._get(codec);
    customerId._get(codec);
    customerName = codec.get_string(256);
    accountLabel = codec.get_string(256);
}

void CustodyAccountService_CustodyAccountDetail::_put(QEL_Codec& codec) const {
    custodyAccount._put(codec);
    marketValue._put(codec);
    codec.put_boolean(&flag1, 1);
    codec.put_boolean(&flag2, 1);
}

void CustodyAccountService_CustodyAccountDetail::_get(QEL_Codec& codec) {
    custodyAccount._get(codec);
    marketValue._get(codec);
    codec.get_boolean(&flag1, 1);
    codec.get_boolean(&flag2, 1);
}

void CustodyAccountService_Position::_put(QEL_Codec& codec) const {
    custodyAccount._put(codec);
    security._put(codec);
    codec.put_enum(note, 9);
    codec.put_string(label, 256);
    codec.put_boolean(&flag1, 1);
    codec.put_boolean(&isNumber, 1);
    nominal._put(codec);
    codec.put_char(countryTxt, 7);
    creationDate._put(codec);
    lastModificationDate._put(codec);
    price._put(codec);
    codec.put_boolean(&priceInPercent, 1);
    purchasePrice._put(codec);
    priceOfUnderlying._put(codec);
    marketValue._put(codec);
    marketValue1000._put(codec);
    marketCurrencyRate._put(codec);
    purchaseCurrencyRate._put(codec);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    amount1._put(codec);
    pair._put(codec);
    amount2._put(codec);
    date1._put(codec);
    codec.put_string(detailText1, 256);
    codec.put_string(detailText2, 256);
    lastDividend._put(codec);
    detailAmount._put(codec);
    detailDate1._put(codec);
    detailDate2._put(codec);
    detailDate3._put(codec);
    detailDate4._put(codec);
    for (std::uint32_t i = 0; i < 3; ++i) {
        rates[i]._put(codec);
    }
    codec.put_string(detailText3, 256);
    codec.put_string(detailText4, 256);
}

void CustodyAccountService_Position::_get(QEL_Codec& codec) {
    custodyAccount._get(codec);
    security._get(codec);
    note = codec.get_enum(9);
    label = codec.get_string(256);
    codec.get_boolean(&flag1, 1);
    codec.get_boolean(&isNumber, 1);
    nominal._get(codec);
    codec.get_char(countryTxt, 7);
    creationDate._get(codec);
    lastModificationDate._get(codec);
    price._get(codec);
    codec.get_boolean(&priceInPercent, 1);
    purchasePrice._get(codec);
    priceOfUnderlying._get(codec);
    marketValue._get(codec);
    marketValue1000._get(codec);
    marketCurrencyRate._get(codec);
    purchaseCurrencyRate._get(codec);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    amount1._get(codec);
    pair._get(codec);
    amount2._get(codec);
    date1._get(codec);
    detailText1 = codec.get_string(256);
    detailText2 = codec.get_string(256);
    lastDividend._get(codec);
    detailAmount._get(codec);
    detailDate1._get(codec);
    detailDate2._get(codec);
    detailDate3._get(codec);
    detailDate4._get(codec);
    for (std::uint32_t i = 0; i < 3; ++i) {
        rates[i]._get(codec);
    }
    detailText3 = codec.get_string(256);
    detailText4 = codec.get_string(256);
}

void CustodyAccountService_PositionsByCustodyAccount::_put(QEL_Codec& codec) const {
    custodyAccount._put(codec);
    date._put(codec);
    codec.put_string(advisor, 256);
    valueOfPositions._put(codec);
    positions._put(codec);
}

void CustodyAccountService_PositionsByCustodyAccount::_get(QEL_Codec& codec) {
    custodyAccount._get(codec);
    date._get(codec);
    advisor = codec.get_string(256);
    valueOfPositions._get(codec);
    positions._get(codec);
}

void CustodyAccountService_PositionsBySecurity::_put(QEL_Codec& codec) const {
    security._put(codec);
    valuationDate._put(codec);
    codec.put_long(&nrOfToffPositions, 1);
    totalToffPositions._put(codec);
    totalHoldings._put(codec);
    codec.put_long(&nrOfPositions, 1);
    positions._put(codec);
}

void CustodyAccountService_PositionsBySecurity::_get(QEL_Codec& codec) {
    security._get(codec);
    valuationDate._get(codec);
    codec.get_long(&nrOfToffPositions, 1);
    totalToffPositions._get(codec);
    totalHoldings._get(codec);
    codec.get_long(&nrOfPositions, 1);
    positions._get(codec);
}

void CustodyAccountService_MarketValuation::_put(QEL_Codec& codec) const {
    valueWithoutShort._put(codec);
    valueShort._put(codec);
    valueTotal._put(codec);
    valuePreviousYear._put(codec);
    valuePreviousQuarter._put(codec);
    codec.put_long(&nrOfPositions, 1);
    codec.put_long(&nrOfShortPositions, 1);
    codec.put_long(&nrOfToffPositions, 1);
    codec.put_long(&nrOfPositionsWithoutEval, 1);
}

void CustodyAccountService_MarketValuation::_get(QEL_Codec& codec) {
    valueWithoutShort._get(codec);
    valueShort._get(codec);
    valueTotal._get(codec);
    valuePreviousYear._get(codec);
    valuePreviousQuarter._get(codec);
    codec.get_long(&nrOfPositions, 1);
    codec.get_long(&nrOfShortPositions, 1);
    codec.get_long(&nrOfToffPositions, 1);
    codec.get_long(&nrOfPositionsWithoutEval, 1);
}

void CustodyAccountService_ValuationLine::_put(QEL_Codec& codec) const {
    codec.put_string(description, 0);
    marketValue._put(codec);
    share._put(codec);
}

void CustodyAccountService_ValuationLine::_get(QEL_Codec& codec) {
    description = codec.get_string(0);
    marketValue._get(codec);
    share._get(codec);
}

void CustodyAccountService_ValuationReportType1::_put(QEL_Codec& codec) const {
    marketValuation._put(codec);
    table._put(codec);
}

void CustodyAccountService_ValuationReportType1::_get(QEL_Codec& codec) {
    marketValuation._get(codec);
    table._get(codec);
}

void CustodyAccountService_ValuationGenericReport::_put(QEL_Codec& codec) const {
    table1._put(codec);
    table2._put(codec);
}

void CustodyAccountService_ValuationGenericReport::_get(QEL_Codec& codec) {
    table1._get(codec);
    table2._get(codec);
}

CustodyAccountService_ValuationReportData::CustodyAccountService_ValuationReportData(const CustodyAccountService_ValuationReportData& other) {
    *this = other;
}

CustodyAccountService_ValuationReportData& CustodyAccountService_ValuationReportData::operator=(const CustodyAccountService_ValuationReportData& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new CustodyAccountService_ValuationReportType1(*static_cast<const CustodyAccountService_ValuationReportType1*>(other.value.object));
        break;
    case 1:
        value.object = new CustodyAccountService_ValuationGenericReport(*static_cast<const CustodyAccountService_ValuationGenericReport*>(other.value.object));
        break;
    case 2:
        value.object = new CustodyAccountService_ValuationGenericReport(*static_cast<const CustodyAccountService_ValuationGenericReport*>(other.value.object));
        break;
    case 3:
        value.object = new CustodyAccountService_ValuationGenericReport(*static_cast<const CustodyAccountService_ValuationGenericReport*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void CustodyAccountService_ValuationReportData::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<CustodyAccountService_ValuationReportType1*>(value.object);
            break;
        case 1:
            delete static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
            break;
        case 2:
            delete static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
            break;
        case 3:
            delete static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void CustodyAccountService_ValuationReportData::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1 || d == 2 || d == 3)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const CustodyAccountService_ValuationReportType1& CustodyAccountService_ValuationReportData::marketReport() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const CustodyAccountService_ValuationReportType1*>(value.object);
}

CustodyAccountService_ValuationReportType1& CustodyAccountService_ValuationReportData::marketReport() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<CustodyAccountService_ValuationReportType1*>(value.object);
}

void CustodyAccountService_ValuationReportData::marketReport(const CustodyAccountService_ValuationReportType1& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<CustodyAccountService_ValuationReportType1*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new CustodyAccountService_ValuationReportType1(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport1() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object);
}

CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport1() {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
}

void CustodyAccountService_ValuationReportData::genericReport1(const CustodyAccountService_ValuationGenericReport& v) {
    const std::uint32_t d = 1;
    if (set && (discriminator == 1)) {
        auto* held = static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new CustodyAccountService_ValuationGenericReport(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport2() const {
    if (!set || !(discriminator == 2))
        ci_raise_union_branch();
    return *static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object);
}

CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport2() {
    if (!set || !(discriminator == 2))
        ci_raise_union_branch();
    return *static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
}

void CustodyAccountService_ValuationReportData::genericReport2(const CustodyAccountService_ValuationGenericReport& v) {
    const std::uint32_t d = 2;
    if (set && (discriminator == 2)) {
        auto* held = static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new CustodyAccountService_ValuationGenericReport(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport3() const {
    if (!set || !(discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object);
}

CustodyAccountService_ValuationGenericReport& CustodyAccountService_ValuationReportData::genericReport3() {
    if (!set || !(discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
}

void CustodyAccountService_ValuationReportData::genericReport3(const CustodyAccountService_ValuationGenericReport& v) {
    const std::uint32_t d = 3;
    if (set && (discriminator == 3)) {
        auto* held = static_cast<CustodyAccountService_ValuationGenericReport*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new CustodyAccountService_ValuationGenericReport(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void CustodyAccountService_ValuationReportData::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 5);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const CustodyAccountService_ValuationReportType1*>(value.object)->_put(codec);
        break;
    case 1:
        static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object)->_put(codec);
        break;
    case 2:
        static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object)->_put(codec);
        break;
    case 3:
        static_cast<const CustodyAccountService_ValuationGenericReport*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void CustodyAccountService_ValuationReportData::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(5);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new CustodyAccountService_ValuationReportType1();
        static_cast<CustodyAccountService_ValuationReportType1*>(value.object)->_get(codec);
        break;
    case 1:
        value.object = new CustodyAccountService_ValuationGenericReport();
        static_cast<CustodyAccountService_ValuationGenericReport*>(value.object)->_get(codec);
        break;
    case 2:
        value.object = new CustodyAccountService_ValuationGenericReport();
        static_cast<CustodyAccountService_ValuationGenericReport*>(value.object)->_get(codec);
        break;
    case 3:
        value.object = new CustodyAccountService_ValuationGenericReport();
        static_cast<CustodyAccountService_ValuationGenericReport*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

void CustodyAccountService_ValuationReport::_put(QEL_Codec& codec) const {
    valuationDate._put(codec);
    codec.put_string(advisor, 256);
    data._put(codec);
}

void CustodyAccountService_ValuationReport::_get(QEL_Codec& codec) {
    valuationDate._get(codec);
    advisor = codec.get_string(256);
    data._get(codec);
}

void CustodyAccountService_Movement::_put(QEL_Codec& codec) const {
    codec.put_string(transactionId, 256);
    codec.put_enum(note, 9);
    codec.put_string(text1, 256);
    codec.put_enum(unityType, 5);
    movementDate._put(codec);
    security._put(codec);
    codec.put_string(label, 256);
    amount._put(codec);
    price._put(codec);
    codec.put_boolean(&priceInPercent, 1);
    lastModified._put(codec);
    codec.put_string(bookingText, 256);
    valueDate._put(codec);
    codec.put_char(country, 7);
    priceOfUnderlying._put(codec);
    detailAmount1._put(codec);
    codec.put_string(detailText1, 256);
    detailDate1._put(codec);
    detailDate2._put(codec);
    detailDate3._put(codec);
    codec.put_string(detailText2, 256);
    codec.put_string(detailText3, 256);
    detailAmount2._put(codec);
    pair._put(codec);
    detailAmount3._put(codec);
    codec.put_string(detailText4, 256);
    detailDate4._put(codec);
    detailDate5._put(codec);
    codec.put_string(detailText5, 256);
    codec.put_string(detailText6, 256);
    codec.put_char(bookingCode, 3);
    codec.put_char(genBusinessType, 3);
}

void CustodyAccountService_Movement::_get(QEL_Codec& codec) {
    transactionId = codec.get_string(256);
    note = codec.get_enum(9);
    text1 = codec.get_string(256);
    unityType = codec.get_enum(5);
    movementDate._get(codec);
    security._get(codec);
    label = codec.get_string(256);
    amount._get(codec);
    price._get(codec);
    codec.get_boolean(&priceInPercent, 1);
    lastModified._get(codec);
    bookingText = codec.get_string(256);
    valueDate._get(codec);
    codec.get_char(country, 7);
    priceOfUnderlying._get(codec);
    detailAmount1._get(codec);
    detailText1 = codec.get_string(256);
    detailDate1._get(codec);
    detailDate2._get(codec);
    detailDate3._get(codec);
    detailText2 = codec.get_string(256);
    detailText3 = codec.get_string(256);
    detailAmount2._get(codec);
    pair._get(codec);
    detailAmount3._get(codec);
    detailText4 = codec.get_string(256);
    detailDate4._get(codec);
    detailDate5._get(codec);
    detailText5 = codec.get_string(256);
    detailText6 = codec.get_string(256);
    codec.get_char(bookingCode, 3);
    codec.get_char(genBusinessType, 3);
}

void CustodyAccountService_MovementsByCustodyAccount::_put(QEL_Codec& codec) const {
    valuationDate._put(codec);
    custodyAccount._put(codec);
    codec.put_string(advisor, 256);
    movements._put(codec);
}

void CustodyAccountService_MovementsByCustodyAccount::_get(QEL_Codec& codec) {
    valuationDate._get(codec);
    custodyAccount._get(codec);
    advisor = codec.get_string(256);
    movements._get(codec);
}

void CustodyAccountService_CustodyAccountServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void CustodyAccountService_CustodyAccountServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void CustodyAccountService_CustodyAccountServiceException::_read_and_raise(QEL_Codec& codec) {
    CustodyAccountService_CustodyAccountServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CustodyAccountService_CustodyAccountServiceException::_type = {CustodyAccountService_CustodyAccountServiceException::_static_rep_id(), &CustodyAccountService_CustodyAccountServiceException::_read_and_raise};

void PaymentService_PaymentSelection::_put(QEL_Codec& codec) const {
    codec.put_enum(salarySelection, 4);
    codec.put_enum(signatureSelection, 4);
    codec.put_enum(paymentTypeSelection, 4);
}

void PaymentService_PaymentSelection::_get(QEL_Codec& codec) {
    salarySelection = codec.get_enum(4);
    signatureSelection = codec.get_enum(4);
    paymentTypeSelection = codec.get_enum(4);
}

void PaymentService_PaymentErr::_put(QEL_Codec& codec) const {
    codec.put_enum(errorField, 19);
    codec.put_enum(errorType, 10);
    codec.put_string(errorMessage, 256);
}

void PaymentService_PaymentErr::_get(QEL_Codec& codec) {
    errorField = codec.get_enum(19);
    errorType = codec.get_enum(10);
    errorMessage = codec.get_string(256);
}

void PaymentService_NationalBank::_put(QEL_Codec& codec) const {
    codec.put_char(clearingNr, 7);
    codec.put_string(line1, 256);
    codec.put_string(line2, 256);
    codec.put_string(line3, 256);
    codec.put_string(line4, 256);
}

void PaymentService_NationalBank::_get(QEL_Codec& codec) {
    codec.get_char(clearingNr, 7);
    line1 = codec.get_string(256);
    line2 = codec.get_string(256);
    line3 = codec.get_string(256);
    line4 = codec.get_string(256);
}

void PaymentService_InternationalBank::_put(QEL_Codec& codec) const {
    codec.put_char(bic, 12);
    codec.put_string(line1, 256);
    codec.put_string(line2, 256);
    codec.put_string(line3, 256);
    codec.put_string(line4, 256);
    codec.put_string(line5, 256);
}

void PaymentService_InternationalBank::_get(QEL_Codec& codec) {
    codec.get_char(bic, 12);
    line1 = codec.get_string(256);
    line2 = codec.get_string(256);
    line3 = codec.get_string(256);
    line4 = codec.get_string(256);
    line5 = codec.get_string(256);
}

void PaymentService_Country::_put(QEL_Codec& codec) const {
    codec.put_string(isoCode, 2);
    codec.put_string(name, 256);
}

void PaymentService_Country::_get(QEL_Codec& codec) {
    isoCode = codec.get_string(2);
    name = codec.get_string(256);
}

void PaymentService_DirectDebit::_put(QEL_Codec& codec) const {
    accountNr._put(codec);
    codec.put_char(code1, 6);
    codec.put_char(code2, 6);
    date1._put(codec);
    date2._put(codec);
    amount._put(codec);
    signInfo._put(codec);
}

void PaymentService_DirectDebit::_get(QEL_Codec& codec) {
    accountNr._get(codec);
    codec.get_char(code1, 6);
    codec.get_char(code2, 6);
    date1._get(codec);
    date2._get(codec);
    amount._get(codec);
    signInfo._get(codec);
}

void PaymentService_PaymentServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void PaymentService_PaymentServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void PaymentService_PaymentServiceException::_read_and_raise(QEL_Codec& codec) {
    PaymentService_PaymentServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType PaymentService_PaymentServiceException::_type = {PaymentService_PaymentServiceException::_static_rep_id(), &PaymentService_PaymentServiceException::_read_and_raise};

void Quotes2Module_SecuritySearchCriteria::_put(QEL_Codec& codec) const {
    codec.put_enum(instrumentType, 6);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    codec.put_enum(searchMode, 3);
    codec.put_string(text4, 256);
    codec.put_boolean(&flag, 1);
}

void Quotes2Module_SecuritySearchCriteria::_get(QEL_Codec& codec) {
    instrumentType = codec.get_enum(6);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    searchMode = codec.get_enum(3);
    text4 = codec.get_string(256);
    codec.get_boolean(&flag, 1);
}

void Quotes2Module_FundsSearchCriteria::_put(QEL_Codec& codec) const {
    codec.put_enum(fundsKind, 8);
    codec.put_string(text, 256);
}

void Quotes2Module_FundsSearchCriteria::_get(QEL_Codec& codec) {
    fundsKind = codec.get_enum(8);
    text = codec.get_string(256);
}

void Quotes2Module_ResultSetCriteria::_put(QEL_Codec& codec) const {
    codec.put_long(&maxCount, 1);
    codec.put_long(&fromIndex, 1);
    codec.put_string(pattern, 256);
    codec.put_long(&recallToken, 1);
}

void Quotes2Module_ResultSetCriteria::_get(QEL_Codec& codec) {
    codec.get_long(&maxCount, 1);
    codec.get_long(&fromIndex, 1);
    pattern = codec.get_string(256);
    codec.get_long(&recallToken, 1);
}

void Quotes2Module_PersonalListKey::_put(QEL_Codec& codec) const {
    codec.put_string(key1, 256);
    codec.put_string(key2, 256);
    codec.put_string(key3, 256);
}

void Quotes2Module_PersonalListKey::_get(QEL_Codec& codec) {
    key1 = codec.get_string(256);
    key2 = codec.get_string(256);
    key3 = codec.get_string(256);
}

void Quotes2Module_PriceInfoRequest::_put(QEL_Codec& codec) const {
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_boolean(&flag, 1);
    codec.put_enum(priceKind, 7);
}

void Quotes2Module_PriceInfoRequest::_get(QEL_Codec& codec) {
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    codec.get_boolean(&flag, 1);
    priceKind = codec.get_enum(7);
}

void Quotes2Module_ResultSetInfo::_put(QEL_Codec& codec) const {
    codec.put_long(&value1, 1);
    codec.put_long(&value2, 1);
}

void Quotes2Module_ResultSetInfo::_get(QEL_Codec& codec) {
    codec.get_long(&value1, 1);
    codec.get_long(&value2, 1);
}

void Quotes2Module_SecurityNames::_put(QEL_Codec& codec) const {
    codec.put_string(name1, 256);
    codec.put_string(name2, 256);
    codec.put_string(name3, 256);
}

void Quotes2Module_SecurityNames::_get(QEL_Codec& codec) {
    name1 = codec.get_string(256);
    name2 = codec.get_string(256);
    name3 = codec.get_string(256);
}

void Quotes2Module_CodeText::_put(QEL_Codec& codec) const {
    codec.put_string(code, 256);
    codec.put_string(text, 256);
}

void Quotes2Module_CodeText::_get(QEL_Codec& codec) {
    code = codec.get_string(256);
    text = codec.get_string(256);
}

void Quotes2Module_SecurityInfo::_put(QEL_Codec& codec) const {
    names._put(codec);
    attributes._put(codec);
}

void Quotes2Module_SecurityInfo::_get(QEL_Codec& codec) {
    names._get(codec);
    attributes._get(codec);
}

void Quotes2Module_TradingPlace::_put(QEL_Codec& codec) const {
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    codec.put_string(text4, 256);
    codec.put_string(text5, 256);
}

void Quotes2Module_TradingPlace::_get(QEL_Codec& codec) {
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    text4 = codec.get_string(256);
    text5 = codec.get_string(256);
}

void Quotes2Module_PriceInfo::_put(QEL_Codec& codec) const {
    codec.put_enum(priceKind, 7);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    codec.put_string(text4, 256);
}

void Quotes2Module_PriceInfo::_get(QEL_Codec& codec) {
    priceKind = codec.get_enum(7);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    text4 = codec.get_string(256);
}

void Quotes2Module_Quotes2ServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 512);
    codec.put_string(errorDetail, 512);
}

void Quotes2Module_Quotes2ServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(512);
    errorDetail = codec.get_string(512);
}

void Quotes2Module_Quotes2ServiceException::_read_and_raise(QEL_Codec& codec) {
    Quotes2Module_Quotes2ServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType Quotes2Module_Quotes2ServiceException::_type = {Quotes2Module_Quotes2ServiceException::_static_rep_id(), &Quotes2Module_Quotes2ServiceException::_read_and_raise};

void StockExchangeService_CodeText4::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 4);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText4::_get(QEL_Codec& codec) {
    code = codec.get_enum(4);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText5::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 5);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText5::_get(QEL_Codec& codec) {
    code = codec.get_enum(5);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText8::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 8);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText8::_get(QEL_Codec& codec) {
    code = codec.get_enum(8);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText9::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 9);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText9::_get(QEL_Codec& codec) {
    code = codec.get_enum(9);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText10::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 10);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText10::_get(QEL_Codec& codec) {
    code = codec.get_enum(10);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText21::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 21);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText21::_get(QEL_Codec& codec) {
    code = codec.get_enum(21);
    text = codec.get_string(256);
}

void StockExchangeService_CodeText34::_put(QEL_Codec& codec) const {
    codec.put_enum(code, 34);
    codec.put_string(text, 256);
}

void StockExchangeService_CodeText34::_get(QEL_Codec& codec) {
    code = codec.get_enum(34);
    text = codec.get_string(256);
}

void StockExchangeService_OrderKey::_put(QEL_Codec& codec) const {
    codec.put_char(orderNr, 8);
    codec.put_char(orderKind, 1);
    codec.put_char(branch, 7);
}

void StockExchangeService_OrderKey::_get(QEL_Codec& codec) {
    codec.get_char(orderNr, 8);
    codec.get_char(orderKind, 1);
    codec.get_char(branch, 7);
}

void StockExchangeService_TextCode::_put(QEL_Codec& codec) const {
    codec.put_string(text, 256);
    codec.put_char(code, 7);
}

void StockExchangeService_TextCode::_get(QEL_Codec& codec) {
    text = codec.get_string(256);
    codec.get_char(code, 7);
}

void StockExchangeService_DepotHolder::_put(QEL_Codec& codec) const {
    customerId._put(codec);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    codec.put_string(text4, 256);
}

void StockExchangeService_DepotHolder::_get(QEL_Codec& codec) {
    customerId._get(codec);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    text4 = codec.get_string(256);
}

void StockExchangeService_AmountPair::_put(QEL_Codec& codec) const {
    amount1._put(codec);
    amount2._put(codec);
}

void StockExchangeService_AmountPair::_get(QEL_Codec& codec) {
    amount1._get(codec);
    amount2._get(codec);
}

void StockExchangeService_AmountTriple::_put(QEL_Codec& codec) const {
    amount1._put(codec);
    amount2._put(codec);
    amount3._put(codec);
}

void StockExchangeService_AmountTriple::_get(QEL_Codec& codec) {
    amount1._get(codec);
    amount2._get(codec);
    amount3._get(codec);
}

void StockExchangeService_TextPeriod::_put(QEL_Codec& codec) const {
    codec.put_string(text, 256);
    from._put(codec);
    to._put(codec);
}

void StockExchangeService_TextPeriod::_get(QEL_Codec& codec) {
    text = codec.get_string(256);
    from._get(codec);
    to._get(codec);
}

void StockExchangeService_DatedText::_put(QEL_Codec& codec) const {
    dateTime._put(codec);
    codec.put_string(text, 256);
}

void StockExchangeService_DatedText::_get(QEL_Codec& codec) {
    dateTime._get(codec);
    text = codec.get_string(256);
}

void StockExchangeService_CodedAmount4::_put(QEL_Codec& codec) const {
    code._put(codec);
    amount._put(codec);
}

void StockExchangeService_CodedAmount4::_get(QEL_Codec& codec) {
    code._get(codec);
    amount._get(codec);
}

void StockExchangeService_CodedAmount9::_put(QEL_Codec& codec) const {
    code._put(codec);
    amount._put(codec);
}

void StockExchangeService_CodedAmount9::_get(QEL_Codec& codec) {
    code._get(codec);
    amount._get(codec);
}

void StockExchangeService_OrderListCriteria::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    codec.put_char(branch, 7);
    codec.put_enum(kind1, 8);
    codec.put_enum(kind2, 34);
    date._put(codec);
    codec.put_boolean(&flag1, 1);
    codec.put_boolean(&flag2, 1);
    codec.put_boolean(&flag3, 1);
    codec.put_boolean(&flag4, 1);
}

void StockExchangeService_OrderListCriteria::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    codec.get_char(branch, 7);
    kind1 = codec.get_enum(8);
    kind2 = codec.get_enum(34);
    date._get(codec);
    codec.get_boolean(&flag1, 1);
    codec.get_boolean(&flag2, 1);
    codec.get_boolean(&flag3, 1);
    codec.get_boolean(&flag4, 1);
}

void StockExchangeService_OrderSummary::_put(QEL_Codec& codec) const {
    codec.put_enum(status, 21);
    codec.put_enum(kind, 8);
    codec.put_char(securityNr, 10);
    codec.put_string(text, 256);
    amounts._put(codec);
    date._put(codec);
    orderKey._put(codec);
    codec.put_boolean(&flag, 1);
}

void StockExchangeService_OrderSummary::_get(QEL_Codec& codec) {
    status = codec.get_enum(21);
    kind = codec.get_enum(8);
    codec.get_char(securityNr, 10);
    text = codec.get_string(256);
    amounts._get(codec);
    date._get(codec);
    orderKey._get(codec);
    codec.get_boolean(&flag, 1);
}

void StockExchangeService_OrderGroup::_put(QEL_Codec& codec) const {
    codec.put_string(text, 256);
    customerId._put(codec);
    orders._put(codec);
}

void StockExchangeService_OrderGroup::_get(QEL_Codec& codec) {
    text = codec.get_string(256);
    customerId._get(codec);
    orders._get(codec);
}

void StockExchangeService_OrderList::_put(QEL_Codec& codec) const {
    groups._put(codec);
    orders._put(codec);
}

void StockExchangeService_OrderList::_get(QEL_Codec& codec) {
    groups._get(codec);
    orders._get(codec);
}

void StockExchangeService_NewOrderRequest::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    codec.put_boolean(&flag, 1);
    codec.put_char(branch, 7);
    accountNr._put(codec);
    custodyAccountNr._put(codec);
    codec.put_enum(orderType, 6);
}

void StockExchangeService_NewOrderRequest::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    codec.get_boolean(&flag, 1);
    codec.get_char(branch, 7);
    accountNr._get(codec);
    custodyAccountNr._get(codec);
    orderType = codec.get_enum(6);
}

void StockExchangeService_OrderLimit::_put(QEL_Codec& codec) const {
    textCode._put(codec);
    amount._put(codec);
    codec.put_enum(limitKind, 15);
    codec.put_char(currencyCode, 4);
    dateTime._put(codec);
    date1._put(codec);
    date2._put(codec);
}

void StockExchangeService_OrderLimit::_get(QEL_Codec& codec) {
    textCode._get(codec);
    amount._get(codec);
    limitKind = codec.get_enum(15);
    codec.get_char(currencyCode, 4);
    dateTime._get(codec);
    date1._get(codec);
    date2._get(codec);
}

void StockExchangeService_NewOrderOptions::_put(QEL_Codec& codec) const {
    codec.put_boolean(&option1, 1);
    codec.put_boolean(&option2, 1);
    codec.put_boolean(&option3, 1);
    codec.put_boolean(&option4, 1);
    codec.put_boolean(&option5, 1);
    codec.put_boolean(&option6, 1);
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_string(text3, 256);
    amount1._put(codec);
    amount2._put(codec);
    limits._put(codec);
    codec.put_enum(kind, 4);
    codec.put_short(&count1, 1);
    codec.put_short(&count2, 1);
    codec.put_boolean(&option7, 1);
    codec.put_boolean(&option8, 1);
    codec.put_boolean(&option9, 1);
    codec.put_boolean(&option10, 1);
    codec.put_boolean(&option11, 1);
}

void StockExchangeService_NewOrderOptions::_get(QEL_Codec& codec) {
    codec.get_boolean(&option1, 1);
    codec.get_boolean(&option2, 1);
    codec.get_boolean(&option3, 1);
    codec.get_boolean(&option4, 1);
    codec.get_boolean(&option5, 1);
    codec.get_boolean(&option6, 1);
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    text3 = codec.get_string(256);
    amount1._get(codec);
    amount2._get(codec);
    limits._get(codec);
    kind = codec.get_enum(4);
    codec.get_short(&count1, 1);
    codec.get_short(&count2, 1);
    codec.get_boolean(&option7, 1);
    codec.get_boolean(&option8, 1);
    codec.get_boolean(&option9, 1);
    codec.get_boolean(&option10, 1);
    codec.get_boolean(&option11, 1);
}

void StockExchangeService_OrderEntry::_put(QEL_Codec& codec) const {
    codec.put_enum(orderType, 34);
    accountNr._put(codec);
    amount1._put(codec);
    amount2._put(codec);
    amount3._put(codec);
    codec.put_boolean(&flag, 1);
    codec.put_short(&count, 1);
    date1._put(codec);
    date2._put(codec);
    codec.put_string(text, 256);
    date3._put(codec);
}

void StockExchangeService_OrderEntry::_get(QEL_Codec& codec) {
    orderType = codec.get_enum(34);
    accountNr._get(codec);
    amount1._get(codec);
    amount2._get(codec);
    amount3._get(codec);
    codec.get_boolean(&flag, 1);
    codec.get_short(&count, 1);
    date1._get(codec);
    date2._get(codec);
    text = codec.get_string(256);
    date3._get(codec);
}

void StockExchangeService_OrderCosts::_put(QEL_Codec& codec) const {
    textCode._put(codec);
    codec.put_char(currencyCode, 4);
    dateTime._put(codec);
    cost1._put(codec);
    cost2._put(codec);
    cost3._put(codec);
    cost4._put(codec);
}

void StockExchangeService_OrderCosts::_get(QEL_Codec& codec) {
    textCode._get(codec);
    codec.get_char(currencyCode, 4);
    dateTime._get(codec);
    cost1._get(codec);
    cost2._get(codec);
    cost3._get(codec);
    cost4._get(codec);
}

StockExchangeService_OrderValidity::StockExchangeService_OrderValidity(const StockExchangeService_OrderValidity& other) {
    *this = other;
}

StockExchangeService_OrderValidity& StockExchangeService_OrderValidity::operator=(const StockExchangeService_OrderValidity& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0: case 1: case 3:
        value.object = new StockExchangeService_AmountTriple(*static_cast<const StockExchangeService_AmountTriple*>(other.value.object));
        break;
    case 2:
        value.string = CORBA_string_dup(other.value.string);
        break;
    case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        value.object = new StockExchangeService_TextPeriod(*static_cast<const StockExchangeService_TextPeriod*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void StockExchangeService_OrderValidity::_reset() {
    if (set) {
        switch (discriminator) {
        case 0: case 1: case 3:
            delete static_cast<StockExchangeService_AmountTriple*>(value.object);
            break;
        case 2:
            CORBA_string_free(value.string);
            break;
        case 4: case 5: case 6: case 7: case 8: case 9: case 10:
            delete static_cast<StockExchangeService_TextPeriod*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void StockExchangeService_OrderValidity::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1 || d == 3 || d == 2 || d == 4 || d == 5 || d == 6 || d == 7 || d == 8 || d == 9 || d == 10)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const StockExchangeService_AmountTriple& StockExchangeService_OrderValidity::amounts() const {
    if (!set || !(discriminator == 0 || discriminator == 1 || discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_AmountTriple*>(value.object);
}

StockExchangeService_AmountTriple& StockExchangeService_OrderValidity::amounts() {
    if (!set || !(discriminator == 0 || discriminator == 1 || discriminator == 3))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_AmountTriple*>(value.object);
}

void StockExchangeService_OrderValidity::amounts(const StockExchangeService_AmountTriple& v) {
    amounts(v, 0);
}

void StockExchangeService_OrderValidity::amounts(const StockExchangeService_AmountTriple& v, std::uint32_t d) {
    if (!(d == 0 || d == 1 || d == 3))
        ci_raise_union_branch();
    if (set && (discriminator == 0 || discriminator == 1 || discriminator == 3)) {
        auto* held = static_cast<StockExchangeService_AmountTriple*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_AmountTriple(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const char* StockExchangeService_OrderValidity::text() const {
    if (!set || !(discriminator == 2))
        ci_raise_union_branch();
    return value.string;
}

void StockExchangeService_OrderValidity::text(const char* v) {
    const std::uint32_t d = 2;
    char* copy = CORBA_string_dup(v);
    _reset();
    value.string = copy;
    discriminator = d;
    set = 1;
}

const StockExchangeService_TextPeriod& StockExchangeService_OrderValidity::period() const {
    if (!set || !(discriminator == 4 || discriminator == 5 || discriminator == 6 || discriminator == 7 || discriminator == 8 || discriminator == 9 || discriminator == 10))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_TextPeriod*>(value.object);
}

StockExchangeService_TextPeriod& StockExchangeService_OrderValidity::period() {
    if (!set || !(discriminator == 4 || discriminator == 5 || discriminator == 6 || discriminator == 7 || discriminator == 8 || discriminator == 9 || discriminator == 10))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_TextPeriod*>(value.object);
}

void StockExchangeService_OrderValidity::period(const StockExchangeService_TextPeriod& v) {
    period(v, 4);
}

void StockExchangeService_OrderValidity::period(const StockExchangeService_TextPeriod& v, std::uint32_t d) {
    if (!(d == 4 || d == 5 || d == 6 || d == 7 || d == 8 || d == 9 || d == 10))
        ci_raise_union_branch();
    if (set && (discriminator == 4 || discriminator == 5 || discriminator == 6 || discriminator == 7 || discriminator == 8 || discriminator == 9 || discriminator == 10)) {
        auto* held = static_cast<StockExchangeService_TextPeriod*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_TextPeriod(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void StockExchangeService_OrderValidity::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 12);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0: case 1: case 3:
        static_cast<const StockExchangeService_AmountTriple*>(value.object)->_put(codec);
        break;
    case 2:
        codec.put_string(value.string, 256);
        break;
    case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        static_cast<const StockExchangeService_TextPeriod*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void StockExchangeService_OrderValidity::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(12);
    set = 1;
    switch (discriminator) {
    case 0: case 1: case 3:
        value.object = new StockExchangeService_AmountTriple();
        static_cast<StockExchangeService_AmountTriple*>(value.object)->_get(codec);
        break;
    case 2:
        value.string = codec.get_string(256);
        break;
    case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        value.object = new StockExchangeService_TextPeriod();
        static_cast<StockExchangeService_TextPeriod*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

StockExchangeService_SubmitResult::StockExchangeService_SubmitResult(const StockExchangeService_SubmitResult& other) {
    *this = other;
}

StockExchangeService_SubmitResult& StockExchangeService_SubmitResult::operator=(const StockExchangeService_SubmitResult& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new StockExchangeService_OrderValidity(*static_cast<const StockExchangeService_OrderValidity*>(other.value.object));
        break;
    case 1:
        value.object = new StockExchangeService_DatedText(*static_cast<const StockExchangeService_DatedText*>(other.value.object));
        break;
    case 2: case 3:
        value.boolean = other.value.boolean;
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void StockExchangeService_SubmitResult::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<StockExchangeService_OrderValidity*>(value.object);
            break;
        case 1:
            delete static_cast<StockExchangeService_DatedText*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void StockExchangeService_SubmitResult::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1 || d == 2 || d == 3)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const StockExchangeService_OrderValidity& StockExchangeService_SubmitResult::validity() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_OrderValidity*>(value.object);
}

StockExchangeService_OrderValidity& StockExchangeService_SubmitResult::validity() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_OrderValidity*>(value.object);
}

void StockExchangeService_SubmitResult::validity(const StockExchangeService_OrderValidity& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<StockExchangeService_OrderValidity*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_OrderValidity(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const StockExchangeService_DatedText& StockExchangeService_SubmitResult::datedText() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_DatedText*>(value.object);
}

StockExchangeService_DatedText& StockExchangeService_SubmitResult::datedText() {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_DatedText*>(value.object);
}

void StockExchangeService_SubmitResult::datedText(const StockExchangeService_DatedText& v) {
    const std::uint32_t d = 1;
    if (set && (discriminator == 1)) {
        auto* held = static_cast<StockExchangeService_DatedText*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_DatedText(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

std::int32_t StockExchangeService_SubmitResult::confirmed() const {
    if (!set || !(discriminator == 2 || discriminator == 3))
        ci_raise_union_branch();
    return value.boolean;
}

void StockExchangeService_SubmitResult::confirmed(std::int32_t v) {
    confirmed(v, 2);
}

void StockExchangeService_SubmitResult::confirmed(std::int32_t v, std::uint32_t d) {
    if (!(d == 2 || d == 3))
        ci_raise_union_branch();
    _reset();
    value.boolean = v;
    discriminator = d;
    set = 1;
}

void StockExchangeService_SubmitResult::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 5);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const StockExchangeService_OrderValidity*>(value.object)->_put(codec);
        break;
    case 1:
        static_cast<const StockExchangeService_DatedText*>(value.object)->_put(codec);
        break;
    case 2: case 3:
        codec.put_boolean(&value.boolean, 1);
        break;
    default:
        break;
    }
}

void StockExchangeService_SubmitResult::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(5);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new StockExchangeService_OrderValidity();
        static_cast<StockExchangeService_OrderValidity*>(value.object)->_get(codec);
        break;
    case 1:
        value.object = new StockExchangeService_DatedText();
        static_cast<StockExchangeService_DatedText*>(value.object)->_get(codec);
        break;
    case 2: case 3:
        codec.get_boolean(&value.boolean, 1);
        break;
    default:
        break;
    }
}

void StockExchangeService_OrderDetail::_put(QEL_Codec& codec) const {
    orderKey._put(codec);
    status._put(codec);
    depotHolder._put(codec);
    custodyAccountNr._put(codec);
    accountNr._put(codec);
    language._put(codec);
    orderType._put(codec);
    status2._put(codec);
    kind._put(codec);
    amount._put(codec);
    quantity1._put(codec);
    quantity2._put(codec);
    entryTime._put(codec);
    codec.put_string(text, 256);
    textCode._put(codec);
    codec.put_boolean(&flag1, 1);
    validTime._put(codec);
    limit._put(codec);
    value._put(codec);
    date1._put(codec);
    date2._put(codec);
    codec.put_short(&count, 1);
    date3._put(codec);
    validity._put(codec);
    codec.put_boolean(&flag2, 1);
    codec.put_char(code1, 4);
    codec.put_char(code2, 4);
    security._put(codec);
    amount1._put(codec);
    amount2._put(codec);
    codec.put_enum(orderState, 8);
}

void StockExchangeService_OrderDetail::_get(QEL_Codec& codec) {
    orderKey._get(codec);
    status._get(codec);
    depotHolder._get(codec);
    custodyAccountNr._get(codec);
    accountNr._get(codec);
    language._get(codec);
    orderType._get(codec);
    status2._get(codec);
    kind._get(codec);
    amount._get(codec);
    quantity1._get(codec);
    quantity2._get(codec);
    entryTime._get(codec);
    text = codec.get_string(256);
    textCode._get(codec);
    codec.get_boolean(&flag1, 1);
    validTime._get(codec);
    limit._get(codec);
    value._get(codec);
    date1._get(codec);
    date2._get(codec);
    codec.get_short(&count, 1);
    date3._get(codec);
    validity._get(codec);
    codec.get_boolean(&flag2, 1);
    codec.get_char(code1, 4);
    codec.get_char(code2, 4);
    security._get(codec);
    amount1._get(codec);
    amount2._get(codec);
    orderState = codec.get_enum(8);
}

void StockExchangeService_OrderExecution::_put(QEL_Codec& codec) const {
    amounts._put(codec);
    date._put(codec);
    dateTime._put(codec);
    value1._put(codec);
    value2._put(codec);
    valueDate._put(codec);
    rate._put(codec);
    state._put(codec);
}

void StockExchangeService_OrderExecution::_get(QEL_Codec& codec) {
    amounts._get(codec);
    date._get(codec);
    dateTime._get(codec);
    value1._get(codec);
    value2._get(codec);
    valueDate._get(codec);
    rate._get(codec);
    state._get(codec);
}

void StockExchangeService_OrderSettlement::_put(QEL_Codec& codec) const {
    amount1._put(codec);
    amount2._put(codec);
    amount3._put(codec);
    charge1._put(codec);
    amount4._put(codec);
    charge2._put(codec);
    codec.put_short(&count, 1);
    amount5._put(codec);
    charge3._put(codec);
    amount6._put(codec);
    amount7._put(codec);
    amount8._put(codec);
    code._put(codec);
    total._put(codec);
    codec.put_boolean(&flag, 1);
}

void StockExchangeService_OrderSettlement::_get(QEL_Codec& codec) {
    amount1._get(codec);
    amount2._get(codec);
    amount3._get(codec);
    charge1._get(codec);
    amount4._get(codec);
    charge2._get(codec);
    codec.get_short(&count, 1);
    amount5._get(codec);
    charge3._get(codec);
    amount6._get(codec);
    amount7._get(codec);
    amount8._get(codec);
    code._get(codec);
    total._get(codec);
    codec.get_boolean(&flag, 1);
}

void StockExchangeService_Transaction::_put(QEL_Codec& codec) const {
    textCode._put(codec);
    amount._put(codec);
    quantity._put(codec);
    value._put(codec);
    date._put(codec);
}

void StockExchangeService_Transaction::_get(QEL_Codec& codec) {
    textCode._get(codec);
    amount._get(codec);
    quantity._get(codec);
    value._get(codec);
    date._get(codec);
}

void StockExchangeService_TransactionSummary::_put(QEL_Codec& codec) const {
    transactions._put(codec);
    total._put(codec);
}

void StockExchangeService_TransactionSummary::_get(QEL_Codec& codec) {
    transactions._get(codec);
    total._get(codec);
}

void StockExchangeService_OrderFullDetail::_put(QEL_Codec& codec) const {
    detail._put(codec);
    execution._put(codec);
    settlement._put(codec);
    transactions._put(codec);
}

void StockExchangeService_OrderFullDetail::_get(QEL_Codec& codec) {
    detail._get(codec);
    execution._get(codec);
    settlement._get(codec);
    transactions._get(codec);
}

StockExchangeService_OrderDetailsResult::StockExchangeService_OrderDetailsResult(const StockExchangeService_OrderDetailsResult& other) {
    *this = other;
}

StockExchangeService_OrderDetailsResult& StockExchangeService_OrderDetailsResult::operator=(const StockExchangeService_OrderDetailsResult& other) {
    if (this == &other)
        return *this;
    _reset();
    discriminator = other.discriminator;
    if (!other.set)
        return *this;
    switch (other.discriminator) {
    case 0:
        value.object = new StockExchangeService_OrderFullDetail(*static_cast<const StockExchangeService_OrderFullDetail*>(other.value.object));
        break;
    case 1:
        value.object = new StockExchangeService_OrderDetail(*static_cast<const StockExchangeService_OrderDetail*>(other.value.object));
        break;
    default:
        break;
    }
    set = 1;
    return *this;
}

void StockExchangeService_OrderDetailsResult::_reset() {
    if (set) {
        switch (discriminator) {
        case 0:
            delete static_cast<StockExchangeService_OrderFullDetail*>(value.object);
            break;
        case 1:
            delete static_cast<StockExchangeService_OrderDetail*>(value.object);
            break;
        default:
            break;
        }
    }
    set = 0;
    value.object = nullptr;
    value.boolean = 0;
    value.string = nullptr;
}

void StockExchangeService_OrderDetailsResult::_set_empty(std::uint32_t d) {
    if (d == 0 || d == 1)
        ci_raise_union_branch();
    _reset();
    discriminator = d;
    set = 1;
}

const StockExchangeService_OrderFullDetail& StockExchangeService_OrderDetailsResult::fullDetail() const {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_OrderFullDetail*>(value.object);
}

StockExchangeService_OrderFullDetail& StockExchangeService_OrderDetailsResult::fullDetail() {
    if (!set || !(discriminator == 0))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_OrderFullDetail*>(value.object);
}

void StockExchangeService_OrderDetailsResult::fullDetail(const StockExchangeService_OrderFullDetail& v) {
    const std::uint32_t d = 0;
    if (set && (discriminator == 0)) {
        auto* held = static_cast<StockExchangeService_OrderFullDetail*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_OrderFullDetail(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

const StockExchangeService_OrderDetail& StockExchangeService_OrderDetailsResult::detail() const {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<const StockExchangeService_OrderDetail*>(value.object);
}

StockExchangeService_OrderDetail& StockExchangeService_OrderDetailsResult::detail() {
    if (!set || !(discriminator == 1))
        ci_raise_union_branch();
    return *static_cast<StockExchangeService_OrderDetail*>(value.object);
}

void StockExchangeService_OrderDetailsResult::detail(const StockExchangeService_OrderDetail& v) {
    const std::uint32_t d = 1;
    if (set && (discriminator == 1)) {
        auto* held = static_cast<StockExchangeService_OrderDetail*>(value.object);
        if (held != &v)
            *held = v;
    } else {
        auto* copy = new StockExchangeService_OrderDetail(v);
        _reset();
        value.object = copy;
    }
    discriminator = d;
    set = 1;
}

void StockExchangeService_OrderDetailsResult::_put(QEL_Codec& codec) const {
    codec.put_enum(discriminator, 3);
    if (!set)
        ci_raise_union_branch();
    switch (discriminator) {
    case 0:
        static_cast<const StockExchangeService_OrderFullDetail*>(value.object)->_put(codec);
        break;
    case 1:
        static_cast<const StockExchangeService_OrderDetail*>(value.object)->_put(codec);
        break;
    default:
        break;
    }
}

void StockExchangeService_OrderDetailsResult::_get(QEL_Codec& codec) {
    _reset();
    discriminator = codec.get_enum(3);
    set = 1;
    switch (discriminator) {
    case 0:
        value.object = new StockExchangeService_OrderFullDetail();
        static_cast<StockExchangeService_OrderFullDetail*>(value.object)->_get(codec);
        break;
    case 1:
        value.object = new StockExchangeService_OrderDetail();
        static_cast<StockExchangeService_OrderDetail*>(value.object)->_get(codec);
        break;
    default:
        break;
    }
}

void StockExchangeService_StockOrderException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void StockExchangeService_StockOrderException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void StockExchangeService_StockOrderException::_read_and_raise(QEL_Codec& codec) {
    StockExchangeService_StockOrderException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType StockExchangeService_StockOrderException::_type = {StockExchangeService_StockOrderException::_static_rep_id(), &StockExchangeService_StockOrderException::_read_and_raise};

void FinancialInfoService_Emission::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    codec.put_string(name, 256);
    currency._put(codec);
    codec.put_boolean(&flag, 1);
    amount._put(codec);
    date1._put(codec);
    codec.put_long(&value, 1);
    date2._put(codec);
}

void FinancialInfoService_Emission::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    name = codec.get_string(256);
    currency._get(codec);
    codec.get_boolean(&flag, 1);
    amount._get(codec);
    date1._get(codec);
    codec.get_long(&value, 1);
    date2._get(codec);
}

void FinancialInfoService_InstrumentDetails::_put(QEL_Codec& codec) const {
    codec.put_char(securityNr, 10);
    for (std::uint32_t i = 0; i < 3; ++i) {
        codec.put_string(texts[i], 256);
    }
    amount1._put(codec);
    dateTime._put(codec);
    date1._put(codec);
    date2._put(codec);
    date3._put(codec);
    codec.put_long(&value, 1);
    amount2._put(codec);
    date4._put(codec);
    rate._put(codec);
    date5._put(codec);
    date6._put(codec);
    date7._put(codec);
    codec.put_string(text4, 256);
    codec.put_char(code, 4);
    date8._put(codec);
}

void FinancialInfoService_InstrumentDetails::_get(QEL_Codec& codec) {
    codec.get_char(securityNr, 10);
    for (std::uint32_t i = 0; i < 3; ++i) {
        texts[i] = codec.get_string(256);
    }
    amount1._get(codec);
    dateTime._get(codec);
    date1._get(codec);
    date2._get(codec);
    date3._get(codec);
    codec.get_long(&value, 1);
    amount2._get(codec);
    date4._get(codec);
    rate._get(codec);
    date5._get(codec);
    date6._get(codec);
    date7._get(codec);
    text4 = codec.get_string(256);
    codec.get_char(code, 4);
    date8._get(codec);
}

void FinancialInfoService_EmissionDetails::_put(QEL_Codec& codec) const {
    codec.put_string(text1, 256);
    codec.put_string(text2, 256);
    codec.put_long(&value1, 1);
    amount._put(codec);
    codec.put_long(&value2, 1);
    date1._put(codec);
    date2._put(codec);
    date3._put(codec);
}

void FinancialInfoService_EmissionDetails::_get(QEL_Codec& codec) {
    text1 = codec.get_string(256);
    text2 = codec.get_string(256);
    codec.get_long(&value1, 1);
    amount._get(codec);
    codec.get_long(&value2, 1);
    date1._get(codec);
    date2._get(codec);
    date3._get(codec);
}

void FinancialInfoService_FinancialInfoServiceException::_put(QEL_Codec& codec) const {
    codec.put_long(&errorCode, 1);
    codec.put_string(errorText, 1024);
    codec.put_string(errorDetail, 1024);
}

void FinancialInfoService_FinancialInfoServiceException::_get(QEL_Codec& codec) {
    codec.get_long(&errorCode, 1);
    errorText = codec.get_string(1024);
    errorDetail = codec.get_string(1024);
}

void FinancialInfoService_FinancialInfoServiceException::_read_and_raise(QEL_Codec& codec) {
    FinancialInfoService_FinancialInfoServiceException exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType FinancialInfoService_FinancialInfoServiceException::_type = {FinancialInfoService_FinancialInfoServiceException::_static_rep_id(), &FinancialInfoService_FinancialInfoServiceException::_read_and_raise};

void CosNaming_NameComponent::_put(QEL_Codec& codec) const {
    codec.put_string(id, 0);
    codec.put_string(kind, 0);
}

void CosNaming_NameComponent::_get(QEL_Codec& codec) {
    id = codec.get_string(0);
    kind = codec.get_string(0);
}

void CosNaming_Binding::_put(QEL_Codec& codec) const {
    binding_name._put(codec);
    codec.put_enum(binding_type, 2);
}

void CosNaming_Binding::_get(QEL_Codec& codec) {
    binding_name._get(codec);
    binding_type = codec.get_enum(2);
}

void CosNaming_NamingContext_NotFound::_put(QEL_Codec& codec) const {
    codec.put_enum(why, 3);
    rest_of_name._put(codec);
}

void CosNaming_NamingContext_NotFound::_get(QEL_Codec& codec) {
    why = codec.get_enum(3);
    rest_of_name._get(codec);
}

void CosNaming_NamingContext_NotFound::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContext_NotFound exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContext_NotFound::_type = {CosNaming_NamingContext_NotFound::_static_rep_id(), &CosNaming_NamingContext_NotFound::_read_and_raise};

void CosNaming_NamingContext_CannotProceed::_put(QEL_Codec& codec) const {
    cxt._put(codec);
    rest_of_name._put(codec);
}

void CosNaming_NamingContext_CannotProceed::_get(QEL_Codec& codec) {
    cxt._get(codec);
    rest_of_name._get(codec);
}

void CosNaming_NamingContext_CannotProceed::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContext_CannotProceed exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContext_CannotProceed::_type = {CosNaming_NamingContext_CannotProceed::_static_rep_id(), &CosNaming_NamingContext_CannotProceed::_read_and_raise};

void CosNaming_NamingContext_InvalidName::_put(QEL_Codec& ) const {
}

void CosNaming_NamingContext_InvalidName::_get(QEL_Codec& ) {
}

void CosNaming_NamingContext_InvalidName::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContext_InvalidName exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContext_InvalidName::_type = {CosNaming_NamingContext_InvalidName::_static_rep_id(), &CosNaming_NamingContext_InvalidName::_read_and_raise};

void CosNaming_NamingContext_AlreadyBound::_put(QEL_Codec& ) const {
}

void CosNaming_NamingContext_AlreadyBound::_get(QEL_Codec& ) {
}

void CosNaming_NamingContext_AlreadyBound::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContext_AlreadyBound exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContext_AlreadyBound::_type = {CosNaming_NamingContext_AlreadyBound::_static_rep_id(), &CosNaming_NamingContext_AlreadyBound::_read_and_raise};

void CosNaming_NamingContext_NotEmpty::_put(QEL_Codec& ) const {
}

void CosNaming_NamingContext_NotEmpty::_get(QEL_Codec& ) {
}

void CosNaming_NamingContext_NotEmpty::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContext_NotEmpty exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContext_NotEmpty::_type = {CosNaming_NamingContext_NotEmpty::_static_rep_id(), &CosNaming_NamingContext_NotEmpty::_read_and_raise};

void CosNaming_LNameComponent_NotSet::_put(QEL_Codec& ) const {
}

void CosNaming_LNameComponent_NotSet::_get(QEL_Codec& ) {
}

void CosNaming_LNameComponent_NotSet::_read_and_raise(QEL_Codec& codec) {
    CosNaming_LNameComponent_NotSet exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_LNameComponent_NotSet::_type = {CosNaming_LNameComponent_NotSet::_static_rep_id(), &CosNaming_LNameComponent_NotSet::_read_and_raise};

void CosNaming_LName_NoComponent::_put(QEL_Codec& ) const {
}

void CosNaming_LName_NoComponent::_get(QEL_Codec& ) {
}

void CosNaming_LName_NoComponent::_read_and_raise(QEL_Codec& codec) {
    CosNaming_LName_NoComponent exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_LName_NoComponent::_type = {CosNaming_LName_NoComponent::_static_rep_id(), &CosNaming_LName_NoComponent::_read_and_raise};

void CosNaming_LName_OverFlow::_put(QEL_Codec& ) const {
}

void CosNaming_LName_OverFlow::_get(QEL_Codec& ) {
}

void CosNaming_LName_OverFlow::_read_and_raise(QEL_Codec& codec) {
    CosNaming_LName_OverFlow exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_LName_OverFlow::_type = {CosNaming_LName_OverFlow::_static_rep_id(), &CosNaming_LName_OverFlow::_read_and_raise};

void CosNaming_LName_InvalidName::_put(QEL_Codec& ) const {
}

void CosNaming_LName_InvalidName::_get(QEL_Codec& ) {
}

void CosNaming_LName_InvalidName::_read_and_raise(QEL_Codec& codec) {
    CosNaming_LName_InvalidName exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_LName_InvalidName::_type = {CosNaming_LName_InvalidName::_static_rep_id(), &CosNaming_LName_InvalidName::_read_and_raise};

void CosNaming_NamingContextExt_InvalidAddress::_put(QEL_Codec& ) const {
}

void CosNaming_NamingContextExt_InvalidAddress::_get(QEL_Codec& ) {
}

void CosNaming_NamingContextExt_InvalidAddress::_read_and_raise(QEL_Codec& codec) {
    CosNaming_NamingContextExt_InvalidAddress exception;
    exception._get(codec);
    exception._raise();
}

const CiUserExceptionType CosNaming_NamingContextExt_InvalidAddress::_type = {CosNaming_NamingContextExt_InvalidAddress::_static_rep_id(), &CosNaming_NamingContextExt_InvalidAddress::_read_and_raise};
