// Generated from saragon.idl by srgcxx; do not edit.
#include "saragon.h"

#include <new>

SessionService_SessionService* (*SessionService_SessionService::_narrow_hook)(CORBA_Object_1_0*) = &SessionService_SessionService_async::_make_proxy;

SessionService_SessionService* SessionService_SessionService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

SessionService_SessionService* SessionService_SessionService::_duplicate(SessionService_SessionService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void SessionService_SessionService::_release(SessionService_SessionService* reference) {
    delete reference;
}

SessionService_SessionService* SessionService_SessionService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) SessionService_SessionService_async(*reference);
}

static const CiUserExceptionType* const SessionService_SessionService_login_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_login(const char* userId, const char* password, const char* oneTimePassword, std::int16_t clientKind, SessionService_LanguageCode languageCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("login!4a193be4120bf5f1c20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(userId, 256);
        ciCodec.put_string(password, 256);
        ciCodec.put_string(oneTimePassword, 256);
        ciCodec.put_short(&clientKind, 1);
        ciCodec.put_enum(languageCode, 6);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_login(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo_1_2*& info) {
    info = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_login_raises, 2);
        info = new SessionService_ClientInfo_1_2();
        info->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete info;
        info = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::login(const char* userId, const char* password, const char* oneTimePassword, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) {
    CiRequestHolder ciRequest(_send_login(userId, password, oneTimePassword, clientKind, languageCode));
    _receive_login(ciRequest.get(), info);
}

static const CiUserExceptionType* const SessionService_SessionService_addOneTimePassword_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_addOneTimePassword(const char* oneTimePassword) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("addOneTimePassword!4b36609e120fb6a2f90", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(oneTimePassword, 256);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_addOneTimePassword(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_addOneTimePassword_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::addOneTimePassword(const char* oneTimePassword) {
    CiRequestHolder ciRequest(_send_addOneTimePassword(oneTimePassword));
    _receive_addOneTimePassword(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_logout_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_logout() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("logout!eb0dce7b12a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_logout(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_logout_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::logout() {
    CiRequestHolder ciRequest(_send_logout());
    _receive_logout(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_changePassword_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_changePassword(const char* oldPassword, const char* newPassword) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("changePassword!39822a2e121afbaa470", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(oldPassword, 256);
        ciCodec.put_string(newPassword, 256);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_changePassword(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_changePassword_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::changePassword(const char* oldPassword, const char* newPassword) {
    CiRequestHolder ciRequest(_send_changePassword(oldPassword, newPassword));
    _receive_changePassword(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_getCustomerList_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_getCustomerList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCustomerList!1038328112050183200", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_getCustomerList(CORBA_Request_1_0* ciRequest, SessionService_CustomerList*& customers) {
    customers = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_getCustomerList_raises, 2);
        customers = new SessionService_CustomerList();
        customers->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete customers;
        customers = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::getCustomerList(SessionService_CustomerList*& customers) {
    CiRequestHolder ciRequest(_send_getCustomerList());
    _receive_getCustomerList(ciRequest.get(), customers);
}

static const CiUserExceptionType* const SessionService_SessionService_setCustomers_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_setCustomers(const SessionService_CustomerSelection& selection) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("setCustomers!cf76e9e112047f69e60", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        selection._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_setCustomers(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_setCustomers_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::setCustomers(const SessionService_CustomerSelection& selection) {
    CiRequestHolder ciRequest(_send_setCustomers(selection));
    _receive_setCustomers(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_getLanguageList_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_getLanguageList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getLanguageList!1255ead2120897f9780", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_getLanguageList(CORBA_Request_1_0* ciRequest, SessionService_LanguageList*& languages) {
    languages = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_getLanguageList_raises, 2);
        languages = new SessionService_LanguageList();
        languages->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete languages;
        languages = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::getLanguageList(SessionService_LanguageList*& languages) {
    CiRequestHolder ciRequest(_send_getLanguageList());
    _receive_getLanguageList(ciRequest.get(), languages);
}

static const CiUserExceptionType* const SessionService_SessionService_setLanguage_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_setLanguage(SessionService_LanguageCode languageCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("setLanguage!85b7bdc8129dc10f1c0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_enum(languageCode, 6);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_setLanguage(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_setLanguage_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::setLanguage(SessionService_LanguageCode languageCode) {
    CiRequestHolder ciRequest(_send_setLanguage(languageCode));
    _receive_setLanguage(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_getCurrencyList_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_getCurrencyList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCurrencyList!4f6efa6b12646f2c6c0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_getCurrencyList(CORBA_Request_1_0* ciRequest, SessionService_CurrencyInfoList*& currencies) {
    currencies = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_getCurrencyList_raises, 2);
        currencies = new SessionService_CurrencyInfoList();
        currencies->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete currencies;
        currencies = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::getCurrencyList(SessionService_CurrencyInfoList*& currencies) {
    CiRequestHolder ciRequest(_send_getCurrencyList());
    _receive_getCurrencyList(ciRequest.get(), currencies);
}

static const CiUserExceptionType* const SessionService_SessionService_updateDisclaimer_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_updateDisclaimer(std::int32_t accepted) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("updateDisclaimer!52c13e22127372c5130", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_boolean(&accepted, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_updateDisclaimer(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_updateDisclaimer_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::updateDisclaimer(std::int32_t accepted) {
    CiRequestHolder ciRequest(_send_updateDisclaimer(accepted));
    _receive_updateDisclaimer(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_updateDisclaimer_1_1_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_updateDisclaimer_1_1(Global_Enum2 disclaimerKind, std::int32_t accepted) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("updateDisclaimer_1_1!bbab97b61239345df00", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_enum(disclaimerKind, 2);
        ciCodec.put_boolean(&accepted, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_updateDisclaimer_1_1(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_updateDisclaimer_1_1_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::updateDisclaimer_1_1(Global_Enum2 disclaimerKind, std::int32_t accepted) {
    CiRequestHolder ciRequest(_send_updateDisclaimer_1_1(disclaimerKind, accepted));
    _receive_updateDisclaimer_1_1(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_messageToTheBank_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_messageToTheBank(const SessionService_MailMessage& mail) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("messageToTheBank!391c7642129a30e1330", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        mail._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_messageToTheBank(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_messageToTheBank_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::messageToTheBank(const SessionService_MailMessage& mail) {
    CiRequestHolder ciRequest(_send_messageToTheBank(mail));
    _receive_messageToTheBank(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_getChallenge_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_getChallenge() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getChallenge!6eb4efd812acb6862b0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_getChallenge(CORBA_Request_1_0* ciRequest, SessionService_Challenge*& result) {
    result = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_getChallenge_raises, 2);
        result = new SessionService_Challenge();
        result->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete result;
        result = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::getChallenge(SessionService_Challenge*& result) {
    CiRequestHolder ciRequest(_send_getChallenge());
    _receive_getChallenge(ciRequest.get(), result);
}

static const CiUserExceptionType* const SessionService_SessionService_loginWithCertificate_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_loginWithCertificate(const char* userId, const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature, std::int16_t clientKind, SessionService_LanguageCode languageCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("loginWithCertificate!4da9ea6c12b05d54d20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(userId, 256);
        certificate._put(ciCodec);
        signature._put(ciCodec);
        ciCodec.put_short(&clientKind, 1);
        ciCodec.put_enum(languageCode, 6);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_loginWithCertificate(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo_1_2*& info) {
    info = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_loginWithCertificate_raises, 2);
        info = new SessionService_ClientInfo_1_2();
        info->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete info;
        info = nullptr;
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::loginWithCertificate(const char* userId, const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) {
    CiRequestHolder ciRequest(_send_loginWithCertificate(userId, certificate, signature, clientKind, languageCode));
    _receive_loginWithCertificate(ciRequest.get(), info);
}

static const CiUserExceptionType* const SessionService_SessionService_registerCertificate_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_registerCertificate(const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("registerCertificate!68ccbd4e123c5eafc90", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        certificate._put(ciCodec);
        signature._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_registerCertificate(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_registerCertificate_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::registerCertificate(const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature) {
    CiRequestHolder ciRequest(_send_registerCertificate(certificate, signature));
    _receive_registerCertificate(ciRequest.get());
}

static const CiUserExceptionType* const SessionService_SessionService_setClientType_raises[] = {
    &SessionService_SessionServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* SessionService_SessionService_async::_send_setClientType(std::int16_t clientKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("setClientType!26a4a4d2121608590b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_short(&clientKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void SessionService_SessionService_async::_receive_setClientType(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SessionService_SessionService_setClientType_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void SessionService_SessionService_async::setClientType(std::int16_t clientKind) {
    CiRequestHolder ciRequest(_send_setClientType(clientKind));
    _receive_setClientType(ciRequest.get());
}

AccountService_AccountService* (*AccountService_AccountService::_narrow_hook)(CORBA_Object_1_0*) = &AccountService_AccountService_async::_make_proxy;

AccountService_AccountService* AccountService_AccountService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

AccountService_AccountService* AccountService_AccountService::_duplicate(AccountService_AccountService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void AccountService_AccountService::_release(AccountService_AccountService* reference) {
    delete reference;
}

AccountService_AccountService* AccountService_AccountService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) AccountService_AccountService_async(*reference);
}

static const CiUserExceptionType* const AccountService_AccountService_getAccountList_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getAccountList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAccountList!94bae74412e6f822650", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getAccountList(CORBA_Request_1_0* ciRequest, AccountService_AccountList*& accounts) {
    accounts = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getAccountList_raises, 2);
        accounts = new AccountService_AccountList();
        accounts->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete accounts;
        accounts = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getAccountList(AccountService_AccountList*& accounts) {
    CiRequestHolder ciRequest(_send_getAccountList());
    _receive_getAccountList(ciRequest.get(), accounts);
}

static const CiUserExceptionType* const AccountService_AccountService_getAccountList_1_1_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getAccountList_1_1() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAccountList_1_1!8a325a3b12a4faada80", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getAccountList_1_1(CORBA_Request_1_0* ciRequest, AccountService_AccountList_1_1*& accounts) {
    accounts = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getAccountList_1_1_raises, 2);
        accounts = new AccountService_AccountList_1_1();
        accounts->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete accounts;
        accounts = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getAccountList_1_1(AccountService_AccountList_1_1*& accounts) {
    CiRequestHolder ciRequest(_send_getAccountList_1_1());
    _receive_getAccountList_1_1(ciRequest.get(), accounts);
}

static const CiUserExceptionType* const AccountService_AccountService_getBalanceOverview_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getBalanceOverview() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getBalanceOverview!63dc35d412c88a99d00", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getBalanceOverview(CORBA_Request_1_0* ciRequest, AccountService_BalanceOverview*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) {
    overview = nullptr;
    totals = nullptr;
    grandTotal = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getBalanceOverview_raises, 2);
        overview = new AccountService_BalanceOverview();
        overview->_get(ciCodec);
        totals = new AccountService_TotalsPerCurrency();
        totals->_get(ciCodec);
        grandTotal = new Global_Monetary();
        grandTotal->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete overview;
        overview = nullptr;
        delete totals;
        totals = nullptr;
        delete grandTotal;
        grandTotal = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getBalanceOverview(AccountService_BalanceOverview*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) {
    CiRequestHolder ciRequest(_send_getBalanceOverview());
    _receive_getBalanceOverview(ciRequest.get(), overview, totals, grandTotal);
}

static const CiUserExceptionType* const AccountService_AccountService_getBalanceOverview_1_1_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getBalanceOverview_1_1() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getBalanceOverview_1_1!ad61cb6f12622220c40", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getBalanceOverview_1_1(CORBA_Request_1_0* ciRequest, AccountService_BalanceOverview_1_1*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) {
    overview = nullptr;
    totals = nullptr;
    grandTotal = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getBalanceOverview_1_1_raises, 2);
        overview = new AccountService_BalanceOverview_1_1();
        overview->_get(ciCodec);
        totals = new AccountService_TotalsPerCurrency();
        totals->_get(ciCodec);
        grandTotal = new Global_Monetary();
        grandTotal->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete overview;
        overview = nullptr;
        delete totals;
        totals = nullptr;
        delete grandTotal;
        grandTotal = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getBalanceOverview_1_1(AccountService_BalanceOverview_1_1*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) {
    CiRequestHolder ciRequest(_send_getBalanceOverview_1_1());
    _receive_getBalanceOverview_1_1(ciRequest.get(), overview, totals, grandTotal);
}

static const CiUserExceptionType* const AccountService_AccountService_getAccountStatementList_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getAccountStatementList(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAccountStatementList!f24dbe01121a505f520", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        period._put(ciCodec);
        lowest._put(ciCodec);
        highest._put(ciCodec);
        ciCodec.put_enum(option, 5);
        ciCodec.put_boolean(&withDetails, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getAccountStatementList(CORBA_Request_1_0* ciRequest, AccountService_Statement*& items) {
    items = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getAccountStatementList_raises, 2);
        items = new AccountService_Statement();
        items->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete items;
        items = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getAccountStatementList(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, AccountService_Statement*& items) {
    CiRequestHolder ciRequest(_send_getAccountStatementList(account, period, lowest, highest, option, withDetails));
    _receive_getAccountStatementList(ciRequest.get(), items);
}

static const CiUserExceptionType* const AccountService_AccountService_getAccountStatementList_1_1_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getAccountStatementList_1_1(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, std::int16_t pageSize, std::uint16_t position) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAccountStatementList_1_1!3d02446f127c64e04e0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        period._put(ciCodec);
        lowest._put(ciCodec);
        highest._put(ciCodec);
        ciCodec.put_enum(option, 5);
        ciCodec.put_boolean(&withDetails, 1);
        ciCodec.put_short(&pageSize, 1);
        ciCodec.put_ushort(&position, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t AccountService_AccountService_async::_receive_getAccountStatementList_1_1(CORBA_Request_1_0* ciRequest, std::uint16_t& position, AccountService_Statement*& items) {
    items = nullptr;
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getAccountStatementList_1_1_raises, 2);
        ciCodec.get_boolean(&ciResult, 1);
        ciCodec.get_ushort(&position, 1);
        items = new AccountService_Statement();
        items->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete items;
        items = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t AccountService_AccountService_async::getAccountStatementList_1_1(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) {
    CiRequestHolder ciRequest(_send_getAccountStatementList_1_1(account, period, lowest, highest, option, withDetails, pageSize, position));
    return _receive_getAccountStatementList_1_1(ciRequest.get(), position, items);
}

static const CiUserExceptionType* const AccountService_AccountService_getNextAccountStatements_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getNextAccountStatements(std::int16_t pageSize, std::uint16_t position) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getNextAccountStatements!f65bc9e912c515cd6c0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_short(&pageSize, 1);
        ciCodec.put_ushort(&position, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t AccountService_AccountService_async::_receive_getNextAccountStatements(CORBA_Request_1_0* ciRequest, std::uint16_t& position, AccountService_Statement*& items) {
    items = nullptr;
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getNextAccountStatements_raises, 2);
        ciCodec.get_boolean(&ciResult, 1);
        ciCodec.get_ushort(&position, 1);
        items = new AccountService_Statement();
        items->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete items;
        items = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t AccountService_AccountService_async::getNextAccountStatements(std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) {
    CiRequestHolder ciRequest(_send_getNextAccountStatements(pageSize, position));
    return _receive_getNextAccountStatements(ciRequest.get(), position, items);
}

static const CiUserExceptionType* const AccountService_AccountService_configureBESR_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_configureBESR(const Global_AccountNr& account, const AccountService_BESROptions& options, Global_Enum3 mode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("configureBESR!4d0aa7a8129577cc750", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        options._put(ciCodec);
        ciCodec.put_enum(mode, 3);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_configureBESR(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_configureBESR_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::configureBESR(const Global_AccountNr& account, const AccountService_BESROptions& options, Global_Enum3 mode) {
    CiRequestHolder ciRequest(_send_configureBESR(account, options, mode));
    _receive_configureBESR(ciRequest.get());
}

static const CiUserExceptionType* const AccountService_AccountService_getBESROptions_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getBESROptions(const Global_AccountNr& account) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getBESROptions!63cf2ef512530df2a40", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getBESROptions(CORBA_Request_1_0* ciRequest, AccountService_BESROptions& options) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getBESROptions_raises, 2);
        options._get(ciCodec);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getBESROptions(const Global_AccountNr& account, AccountService_BESROptions& options) {
    CiRequestHolder ciRequest(_send_getBESROptions(account));
    _receive_getBESROptions(ciRequest.get(), options);
}

static const CiUserExceptionType* const AccountService_AccountService_getFundsAccount_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getFundsAccount(const Global_AccountNr& account) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getFundsAccount!5eb80321122aa90bd40", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getFundsAccount(CORBA_Request_1_0* ciRequest, AccountService_FundsAccount*& funds) {
    funds = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getFundsAccount_raises, 2);
        funds = new AccountService_FundsAccount();
        funds->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete funds;
        funds = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getFundsAccount(const Global_AccountNr& account, AccountService_FundsAccount*& funds) {
    CiRequestHolder ciRequest(_send_getFundsAccount(account));
    _receive_getFundsAccount(ciRequest.get(), funds);
}

static const CiUserExceptionType* const AccountService_AccountService_getValutaSeries_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getValutaSeries(const Global_AccountNr& account, const Global_DateInterval& period, Global_Enum2 mode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getValutaSeries!6875a0c71220d3da2a0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        period._put(ciCodec);
        ciCodec.put_enum(mode, 2);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getValutaSeries(CORBA_Request_1_0* ciRequest, AccountService_ValutaSeries*& series) {
    series = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getValutaSeries_raises, 2);
        series = new AccountService_ValutaSeries();
        series->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete series;
        series = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getValutaSeries(const Global_AccountNr& account, const Global_DateInterval& period, Global_Enum2 mode, AccountService_ValutaSeries*& series) {
    CiRequestHolder ciRequest(_send_getValutaSeries(account, period, mode));
    _receive_getValutaSeries(ciRequest.get(), series);
}

static const CiUserExceptionType* const AccountService_AccountService_getCashOnDepositList_raises[] = {
    &AccountService_AccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AccountService_AccountService_async::_send_getCashOnDepositList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCashOnDepositList!de2df20212df3bc0bf0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AccountService_AccountService_async::_receive_getCashOnDepositList(CORBA_Request_1_0* ciRequest, Global_DateInterval& period, AccountService_CashOnDepositList*& deposits) {
    deposits = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AccountService_AccountService_getCashOnDepositList_raises, 2);
        period._get(ciCodec);
        deposits = new AccountService_CashOnDepositList();
        deposits->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete deposits;
        deposits = nullptr;
        ci_raise_reply_failure();
    }
}

void AccountService_AccountService_async::getCashOnDepositList(Global_DateInterval& period, AccountService_CashOnDepositList*& deposits) {
    CiRequestHolder ciRequest(_send_getCashOnDepositList());
    _receive_getCashOnDepositList(ciRequest.get(), period, deposits);
}

AssetReportService_AssetReportService* (*AssetReportService_AssetReportService::_narrow_hook)(CORBA_Object_1_0*) = &AssetReportService_AssetReportService_async::_make_proxy;

AssetReportService_AssetReportService* AssetReportService_AssetReportService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

AssetReportService_AssetReportService* AssetReportService_AssetReportService::_duplicate(AssetReportService_AssetReportService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void AssetReportService_AssetReportService::_release(AssetReportService_AssetReportService* reference) {
    delete reference;
}

AssetReportService_AssetReportService* AssetReportService_AssetReportService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) AssetReportService_AssetReportService_async(*reference);
}

static const CiUserExceptionType* const AssetReportService_AssetReportService_getAssetAndLiabilitiesReport_raises[] = {
    &AssetReportService_AssetServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AssetReportService_AssetReportService_async::_send_getAssetAndLiabilitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAssetAndLiabilitiesReport!f874e41312ec1ad7840", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        customer._put(ciCodec);
        ciCodec.put_ushort(&reportKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AssetReportService_AssetReportService_async::_receive_getAssetAndLiabilitiesReport(CORBA_Request_1_0* ciRequest, AssetReportService_AssetAndLiabilitiesReport*& report) {
    report = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AssetReportService_AssetReportService_getAssetAndLiabilitiesReport_raises, 2);
        report = new AssetReportService_AssetAndLiabilitiesReport();
        report->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete report;
        report = nullptr;
        ci_raise_reply_failure();
    }
}

void AssetReportService_AssetReportService_async::getAssetAndLiabilitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_AssetAndLiabilitiesReport*& report) {
    CiRequestHolder ciRequest(_send_getAssetAndLiabilitiesReport(customer, reportKind));
    _receive_getAssetAndLiabilitiesReport(ciRequest.get(), report);
}

static const CiUserExceptionType* const AssetReportService_AssetReportService_getInvestmentCategoriesReport_raises[] = {
    &AssetReportService_AssetServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AssetReportService_AssetReportService_async::_send_getInvestmentCategoriesReport(const Global_CustomerID& customer, std::uint16_t reportKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getInvestmentCategoriesReport!8fb357781265199ae20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        customer._put(ciCodec);
        ciCodec.put_ushort(&reportKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AssetReportService_AssetReportService_async::_receive_getInvestmentCategoriesReport(CORBA_Request_1_0* ciRequest, AssetReportService_InvestmentCategoriesReport*& report) {
    report = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AssetReportService_AssetReportService_getInvestmentCategoriesReport_raises, 2);
        report = new AssetReportService_InvestmentCategoriesReport();
        report->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete report;
        report = nullptr;
        ci_raise_reply_failure();
    }
}

void AssetReportService_AssetReportService_async::getInvestmentCategoriesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_InvestmentCategoriesReport*& report) {
    CiRequestHolder ciRequest(_send_getInvestmentCategoriesReport(customer, reportKind));
    _receive_getInvestmentCategoriesReport(ciRequest.get(), report);
}

static const CiUserExceptionType* const AssetReportService_AssetReportService_getCurrencyOverviewReport_raises[] = {
    &AssetReportService_AssetServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AssetReportService_AssetReportService_async::_send_getCurrencyOverviewReport(const Global_CustomerID& customer, std::uint16_t reportKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCurrencyOverviewReport!d13d594212245050690", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        customer._put(ciCodec);
        ciCodec.put_ushort(&reportKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AssetReportService_AssetReportService_async::_receive_getCurrencyOverviewReport(CORBA_Request_1_0* ciRequest, AssetReportService_CurrencyOverviewReport*& report) {
    report = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AssetReportService_AssetReportService_getCurrencyOverviewReport_raises, 2);
        report = new AssetReportService_CurrencyOverviewReport();
        report->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete report;
        report = nullptr;
        ci_raise_reply_failure();
    }
}

void AssetReportService_AssetReportService_async::getCurrencyOverviewReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_CurrencyOverviewReport*& report) {
    CiRequestHolder ciRequest(_send_getCurrencyOverviewReport(customer, reportKind));
    _receive_getCurrencyOverviewReport(ciRequest.get(), report);
}

static const CiUserExceptionType* const AssetReportService_AssetReportService_getIncomeAndCapitalMaturitiesReport_raises[] = {
    &AssetReportService_AssetServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AssetReportService_AssetReportService_async::_send_getIncomeAndCapitalMaturitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getIncomeAndCapitalMaturitiesReport!c6f69fab1254609d780", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        customer._put(ciCodec);
        ciCodec.put_ushort(&reportKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AssetReportService_AssetReportService_async::_receive_getIncomeAndCapitalMaturitiesReport(CORBA_Request_1_0* ciRequest, AssetReportService_IncomeAndCapitalMaturitiesReport*& report) {
    report = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AssetReportService_AssetReportService_getIncomeAndCapitalMaturitiesReport_raises, 2);
        report = new AssetReportService_IncomeAndCapitalMaturitiesReport();
        report->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete report;
        report = nullptr;
        ci_raise_reply_failure();
    }
}

void AssetReportService_AssetReportService_async::getIncomeAndCapitalMaturitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_IncomeAndCapitalMaturitiesReport*& report) {
    CiRequestHolder ciRequest(_send_getIncomeAndCapitalMaturitiesReport(customer, reportKind));
    _receive_getIncomeAndCapitalMaturitiesReport(ciRequest.get(), report);
}

static const CiUserExceptionType* const AssetReportService_AssetReportService_getAssetList_raises[] = {
    &AssetReportService_AssetServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* AssetReportService_AssetReportService_async::_send_getAssetList(const Global_CustomerID& customer) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getAssetList!4f5f1198127b795d2a0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        customer._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void AssetReportService_AssetReportService_async::_receive_getAssetList(CORBA_Request_1_0* ciRequest, AssetReportService_AssetList*& assets) {
    assets = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, AssetReportService_AssetReportService_getAssetList_raises, 2);
        assets = new AssetReportService_AssetList();
        assets->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete assets;
        assets = nullptr;
        ci_raise_reply_failure();
    }
}

void AssetReportService_AssetReportService_async::getAssetList(const Global_CustomerID& customer, AssetReportService_AssetList*& assets) {
    CiRequestHolder ciRequest(_send_getAssetList(customer));
    _receive_getAssetList(ciRequest.get(), assets);
}

CustodyAccountService_CustodyAccountService* (*CustodyAccountService_CustodyAccountService::_narrow_hook)(CORBA_Object_1_0*) = &CustodyAccountService_CustodyAccountService_async::_make_proxy;

CustodyAccountService_CustodyAccountService* CustodyAccountService_CustodyAccountService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CustodyAccountService_CustodyAccountService* CustodyAccountService_CustodyAccountService::_duplicate(CustodyAccountService_CustodyAccountService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CustodyAccountService_CustodyAccountService::_release(CustodyAccountService_CustodyAccountService* reference) {
    delete reference;
}

CustodyAccountService_CustodyAccountService* CustodyAccountService_CustodyAccountService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CustodyAccountService_CustodyAccountService_async(*reference);
}

static const CiUserExceptionType* const CustodyAccountService_CustodyAccountService_getCustodyAccountList_raises[] = {
    &CustodyAccountService_CustodyAccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* CustodyAccountService_CustodyAccountService_async::_send_getCustodyAccountList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCustodyAccountList!47b14aa0121eb8f51d0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CustodyAccountService_CustodyAccountService_async::_receive_getCustodyAccountList(CORBA_Request_1_0* ciRequest, CustodyAccountService_CustodyAccountDetailList*& accounts) {
    accounts = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CustodyAccountService_CustodyAccountService_getCustodyAccountList_raises, 2);
        accounts = new CustodyAccountService_CustodyAccountDetailList();
        accounts->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete accounts;
        accounts = nullptr;
        ci_raise_reply_failure();
    }
}

void CustodyAccountService_CustodyAccountService_async::getCustodyAccountList(CustodyAccountService_CustodyAccountDetailList*& accounts) {
    CiRequestHolder ciRequest(_send_getCustodyAccountList());
    _receive_getCustodyAccountList(ciRequest.get(), accounts);
}

static const CiUserExceptionType* const CustodyAccountService_CustodyAccountService_getPositions_raises[] = {
    &CustodyAccountService_CustodyAccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* CustodyAccountService_CustodyAccountService_async::_send_getPositions(const Global_CustodyAccountNr& account, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getPositions!88ced5c212afc64a2c0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        ciCodec.put_enum(criteria, 4);
        ciCodec.put_char(securityFrom, 10);
        ciCodec.put_char(securityTo, 10);
        ciCodec.put_char(currencyCode, 4);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CustodyAccountService_CustodyAccountService_async::_receive_getPositions(CORBA_Request_1_0* ciRequest, CustodyAccountService_PositionsByCustodyAccount*& positions) {
    positions = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CustodyAccountService_CustodyAccountService_getPositions_raises, 2);
        positions = new CustodyAccountService_PositionsByCustodyAccount();
        positions->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete positions;
        positions = nullptr;
        ci_raise_reply_failure();
    }
}

void CustodyAccountService_CustodyAccountService_async::getPositions(const Global_CustodyAccountNr& account, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_PositionsByCustodyAccount*& positions) {
    CiRequestHolder ciRequest(_send_getPositions(account, criteria, securityFrom, securityTo, currencyCode));
    _receive_getPositions(ciRequest.get(), positions);
}

static const CiUserExceptionType* const CustodyAccountService_CustodyAccountService_getHoldingsBySecurity_raises[] = {
    &CustodyAccountService_CustodyAccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* CustodyAccountService_CustodyAccountService_async::_send_getHoldingsBySecurity(const Global_Char10 securityNr, const Global_Amount& nominal, std::int32_t withDetails, const Global_Char4 currencyCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getHoldingsBySecurity!74f89e30126b8c6c960", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(securityNr, 10);
        nominal._put(ciCodec);
        ciCodec.put_boolean(&withDetails, 1);
        ciCodec.put_char(currencyCode, 4);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CustodyAccountService_CustodyAccountService_async::_receive_getHoldingsBySecurity(CORBA_Request_1_0* ciRequest, CustodyAccountService_PositionsBySecurity*& holdings) {
    holdings = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CustodyAccountService_CustodyAccountService_getHoldingsBySecurity_raises, 2);
        holdings = new CustodyAccountService_PositionsBySecurity();
        holdings->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete holdings;
        holdings = nullptr;
        ci_raise_reply_failure();
    }
}

void CustodyAccountService_CustodyAccountService_async::getHoldingsBySecurity(const Global_Char10 securityNr, const Global_Amount& nominal, std::int32_t withDetails, const Global_Char4 currencyCode, CustodyAccountService_PositionsBySecurity*& holdings) {
    CiRequestHolder ciRequest(_send_getHoldingsBySecurity(securityNr, nominal, withDetails, currencyCode));
    _receive_getHoldingsBySecurity(ciRequest.get(), holdings);
}

static const CiUserExceptionType* const CustodyAccountService_CustodyAccountService_getValuation_raises[] = {
    &CustodyAccountService_CustodyAccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* CustodyAccountService_CustodyAccountService_async::_send_getValuation(const Global_CustodyAccountNr& account, CustodyAccountService_ValuationType valuationType, const Global_Char4 currencyCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getValuation!52b26fb7120f7c904b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        ciCodec.put_enum(valuationType, 5);
        ciCodec.put_char(currencyCode, 4);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CustodyAccountService_CustodyAccountService_async::_receive_getValuation(CORBA_Request_1_0* ciRequest, CustodyAccountService_ValuationReport*& report) {
    report = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CustodyAccountService_CustodyAccountService_getValuation_raises, 2);
        report = new CustodyAccountService_ValuationReport();
        report->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete report;
        report = nullptr;
        ci_raise_reply_failure();
    }
}

void CustodyAccountService_CustodyAccountService_async::getValuation(const Global_CustodyAccountNr& account, CustodyAccountService_ValuationType valuationType, const Global_Char4 currencyCode, CustodyAccountService_ValuationReport*& report) {
    CiRequestHolder ciRequest(_send_getValuation(account, valuationType, currencyCode));
    _receive_getValuation(ciRequest.get(), report);
}

static const CiUserExceptionType* const CustodyAccountService_CustodyAccountService_getMovements_raises[] = {
    &CustodyAccountService_CustodyAccountServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* CustodyAccountService_CustodyAccountService_async::_send_getMovements(const Global_CustodyAccountNr& account, const Global_DateInterval& period, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getMovements!45b4497e12eec69de50", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        account._put(ciCodec);
        period._put(ciCodec);
        ciCodec.put_enum(criteria, 4);
        ciCodec.put_char(securityFrom, 10);
        ciCodec.put_char(securityTo, 10);
        ciCodec.put_char(currencyCode, 4);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CustodyAccountService_CustodyAccountService_async::_receive_getMovements(CORBA_Request_1_0* ciRequest, CustodyAccountService_MovementsByCustodyAccount*& movements) {
    movements = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CustodyAccountService_CustodyAccountService_getMovements_raises, 2);
        movements = new CustodyAccountService_MovementsByCustodyAccount();
        movements->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete movements;
        movements = nullptr;
        ci_raise_reply_failure();
    }
}

void CustodyAccountService_CustodyAccountService_async::getMovements(const Global_CustodyAccountNr& account, const Global_DateInterval& period, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_MovementsByCustodyAccount*& movements) {
    CiRequestHolder ciRequest(_send_getMovements(account, period, criteria, securityFrom, securityTo, currencyCode));
    _receive_getMovements(ciRequest.get(), movements);
}

PaymentService_PaymentService* (*PaymentService_PaymentService::_narrow_hook)(CORBA_Object_1_0*) = &PaymentService_PaymentService_async::_make_proxy;

PaymentService_PaymentService* PaymentService_PaymentService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

PaymentService_PaymentService* PaymentService_PaymentService::_duplicate(PaymentService_PaymentService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void PaymentService_PaymentService::_release(PaymentService_PaymentService* reference) {
    delete reference;
}

PaymentService_PaymentService* PaymentService_PaymentService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) PaymentService_PaymentService_async(*reference);
}

static const CiUserExceptionType* const PaymentService_PaymentService_validateNewPayment_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_validateNewPayment(const PaymentHeader_Payment& payment) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("validateNewPayment!f1856ebb126e8ade3b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        payment._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_validateNewPayment(CORBA_Request_1_0* ciRequest, PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) {
    errors = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_validateNewPayment_raises, 2);
        payment._get(ciCodec);
        errors = new PaymentService_PaymentErrList();
        errors->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete errors;
        errors = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::validateNewPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) {
    CiRequestHolder ciRequest(_send_validateNewPayment(payment));
    _receive_validateNewPayment(ciRequest.get(), payment, errors);
}

static const CiUserExceptionType* const PaymentService_PaymentService_validateChangedPayment_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_validateChangedPayment(const PaymentHeader_Payment& payment) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("validateChangedPayment!8415ac10126e8ade3b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        payment._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_validateChangedPayment(CORBA_Request_1_0* ciRequest, PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) {
    errors = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_validateChangedPayment_raises, 2);
        payment._get(ciCodec);
        errors = new PaymentService_PaymentErrList();
        errors->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete errors;
        errors = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::validateChangedPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) {
    CiRequestHolder ciRequest(_send_validateChangedPayment(payment));
    _receive_validateChangedPayment(ciRequest.get(), payment, errors);
}

static const CiUserExceptionType* const PaymentService_PaymentService_submitPayment_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_submitPayment() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("submitPayment!8e5137e912f87728de0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_submitPayment(CORBA_Request_1_0* ciRequest, PaymentHeader_SubmitData*& result) {
    result = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_submitPayment_raises, 2);
        result = new PaymentHeader_SubmitData();
        result->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete result;
        result = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::submitPayment(PaymentHeader_SubmitData*& result) {
    CiRequestHolder ciRequest(_send_submitPayment());
    _receive_submitPayment(ciRequest.get(), result);
}

static const CiUserExceptionType* const PaymentService_PaymentService_getPaymentList_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_getPaymentList(const PaymentService_PaymentSelection& selection) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getPaymentList!e7d86b5312ad40d1270", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        selection._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_getPaymentList(CORBA_Request_1_0* ciRequest, PaymentHeader_PaymentList*& payments) {
    payments = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_getPaymentList_raises, 2);
        payments = new PaymentHeader_PaymentList();
        payments->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete payments;
        payments = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::getPaymentList(const PaymentService_PaymentSelection& selection, PaymentHeader_PaymentList*& payments) {
    CiRequestHolder ciRequest(_send_getPaymentList(selection));
    _receive_getPaymentList(ciRequest.get(), payments);
}

static const CiUserExceptionType* const PaymentService_PaymentService_initialPayment_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_initialPayment(const Global_PaymentKey& key, const Global_Date& executionDate) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("initialPayment!ee5b2b2f120153aae90", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        executionDate._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_initialPayment(CORBA_Request_1_0* ciRequest, Global_Date& executionDate, std::int32_t& changed) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_initialPayment_raises, 2);
        executionDate._get(ciCodec);
        ciCodec.get_boolean(&changed, 1);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::initialPayment(const Global_PaymentKey& key, Global_Date& executionDate, std::int32_t& changed) {
    CiRequestHolder ciRequest(_send_initialPayment(key, executionDate));
    _receive_initialPayment(ciRequest.get(), executionDate, changed);
}

static const CiUserExceptionType* const PaymentService_PaymentService_deletePayment_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_deletePayment(const Global_PaymentKey& key) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("deletePayment!bb41a1e612c699b8210", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_deletePayment(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_deletePayment_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::deletePayment(const Global_PaymentKey& key) {
    CiRequestHolder ciRequest(_send_deletePayment(key));
    _receive_deletePayment(ciRequest.get());
}

static const CiUserExceptionType* const PaymentService_PaymentService_blockStandingOrder_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_blockStandingOrder(const Global_PaymentKey& key, Global_Enum3 mode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("blockStandingOrder!9ab017c4122e828c880", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciCodec.put_enum(mode, 3);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_blockStandingOrder(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_blockStandingOrder_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::blockStandingOrder(const Global_PaymentKey& key, Global_Enum3 mode) {
    CiRequestHolder ciRequest(_send_blockStandingOrder(key, mode));
    _receive_blockStandingOrder(ciRequest.get());
}

static const CiUserExceptionType* const PaymentService_PaymentService_getNationalBankList_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_getNationalBankList(const Global_Char7 clearingNr, const char* text1, const char* text2, const char* text3, const char* text4) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getNationalBankList!fd1601c712f198bd400", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(clearingNr, 7);
        ciCodec.put_string(text1, 0);
        ciCodec.put_string(text2, 0);
        ciCodec.put_string(text3, 0);
        ciCodec.put_string(text4, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_getNationalBankList(CORBA_Request_1_0* ciRequest, PaymentService_NationalBankList*& banks) {
    banks = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_getNationalBankList_raises, 2);
        banks = new PaymentService_NationalBankList();
        banks->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete banks;
        banks = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::getNationalBankList(const Global_Char7 clearingNr, const char* text1, const char* text2, const char* text3, const char* text4, PaymentService_NationalBankList*& banks) {
    CiRequestHolder ciRequest(_send_getNationalBankList(clearingNr, text1, text2, text3, text4));
    _receive_getNationalBankList(ciRequest.get(), banks);
}

static const CiUserExceptionType* const PaymentService_PaymentService_getInternationalBankList_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_getInternationalBankList(const Global_Char12 bic, const char* text1, const char* text2, const char* text3, const char* text4, const char* text5) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getInternationalBankList!78614af21295e264150", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(bic, 12);
        ciCodec.put_string(text1, 0);
        ciCodec.put_string(text2, 0);
        ciCodec.put_string(text3, 0);
        ciCodec.put_string(text4, 0);
        ciCodec.put_string(text5, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_getInternationalBankList(CORBA_Request_1_0* ciRequest, PaymentService_InternationalBankList*& banks) {
    banks = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_getInternationalBankList_raises, 2);
        banks = new PaymentService_InternationalBankList();
        banks->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete banks;
        banks = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::getInternationalBankList(const Global_Char12 bic, const char* text1, const char* text2, const char* text3, const char* text4, const char* text5, PaymentService_InternationalBankList*& banks) {
    CiRequestHolder ciRequest(_send_getInternationalBankList(bic, text1, text2, text3, text4, text5));
    _receive_getInternationalBankList(ciRequest.get(), banks);
}

static const CiUserExceptionType* const PaymentService_PaymentService_getISOCountryList_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_getISOCountryList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getISOCountryList!5640781312236e7f4b0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_getISOCountryList(CORBA_Request_1_0* ciRequest, PaymentService_CountryList*& countries) {
    countries = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_getISOCountryList_raises, 2);
        countries = new PaymentService_CountryList();
        countries->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete countries;
        countries = nullptr;
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::getISOCountryList(PaymentService_CountryList*& countries) {
    CiRequestHolder ciRequest(_send_getISOCountryList());
    _receive_getISOCountryList(ciRequest.get(), countries);
}

static const CiUserExceptionType* const PaymentService_PaymentService_enterDirectDebit_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_enterDirectDebit(const PaymentService_DirectDebit& debit) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("enterDirectDebit!293d38c212715465330", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        debit._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_enterDirectDebit(CORBA_Request_1_0* ciRequest, PaymentService_DirectDebit& debit) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_enterDirectDebit_raises, 2);
        debit._get(ciCodec);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::enterDirectDebit(PaymentService_DirectDebit& debit) {
    CiRequestHolder ciRequest(_send_enterDirectDebit(debit));
    _receive_enterDirectDebit(ciRequest.get(), debit);
}

static const CiUserExceptionType* const PaymentService_PaymentService_getDirectDebit_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_getDirectDebit(std::int32_t next) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getDirectDebit!f27bed251211ead9910", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_boolean(&next, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int16_t PaymentService_PaymentService_async::_receive_getDirectDebit(CORBA_Request_1_0* ciRequest, PaymentService_DirectDebit*& debit) {
    debit = nullptr;
    std::int16_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_getDirectDebit_raises, 2);
        ciCodec.get_short(&ciResult, 1);
        debit = new PaymentService_DirectDebit();
        debit->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete debit;
        debit = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int16_t PaymentService_PaymentService_async::getDirectDebit(std::int32_t next, PaymentService_DirectDebit*& debit) {
    CiRequestHolder ciRequest(_send_getDirectDebit(next));
    return _receive_getDirectDebit(ciRequest.get(), debit);
}

static const CiUserExceptionType* const PaymentService_PaymentService_initialDirectDebit_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_initialDirectDebit() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("initialDirectDebit!5da9634b12a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_initialDirectDebit(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_initialDirectDebit_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::initialDirectDebit() {
    CiRequestHolder ciRequest(_send_initialDirectDebit());
    _receive_initialDirectDebit(ciRequest.get());
}

static const CiUserExceptionType* const PaymentService_PaymentService_deleteDirectDebit_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_deleteDirectDebit() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("deleteDirectDebit!57df226112a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_deleteDirectDebit(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_deleteDirectDebit_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::deleteDirectDebit() {
    CiRequestHolder ciRequest(_send_deleteDirectDebit());
    _receive_deleteDirectDebit(ciRequest.get());
}

static const CiUserExceptionType* const PaymentService_PaymentService_submitDirectDebit_raises[] = {
    &PaymentService_PaymentServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* PaymentService_PaymentService_async::_send_submitDirectDebit() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("submitDirectDebit!dcfc373812a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void PaymentService_PaymentService_async::_receive_submitDirectDebit(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, PaymentService_PaymentService_submitDirectDebit_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void PaymentService_PaymentService_async::submitDirectDebit() {
    CiRequestHolder ciRequest(_send_submitDirectDebit());
    _receive_submitDirectDebit(ciRequest.get());
}

FileTransferService_FileTransferService* (*FileTransferService_FileTransferService::_narrow_hook)(CORBA_Object_1_0*) = &FileTransferService_FileTransferService_async::_make_proxy;

FileTransferService_FileTransferService* FileTransferService_FileTransferService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

FileTransferService_FileTransferService* FileTransferService_FileTransferService::_duplicate(FileTransferService_FileTransferService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void FileTransferService_FileTransferService::_release(FileTransferService_FileTransferService* reference) {
    delete reference;
}

FileTransferService_FileTransferService* FileTransferService_FileTransferService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) FileTransferService_FileTransferService_async(*reference);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_uploadFile_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_uploadFile(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileText& content) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("uploadFile!c5e3b97e12962cd81a0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(fileName, 13);
        ciCodec.put_enum(notification, 5);
        content._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_uploadFile(CORBA_Request_1_0* ciRequest, FileTransferService_UploadResult& result) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_uploadFile_raises, 2);
        result._get(ciCodec);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::uploadFile(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileText& content, FileTransferService_UploadResult& result) {
    CiRequestHolder ciRequest(_send_uploadFile(fileName, notification, content));
    _receive_uploadFile(ciRequest.get(), result);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_uploadFileOctet_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_uploadFileOctet(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileData& content) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("uploadFileOctet!3394bbc412261452060", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(fileName, 13);
        ciCodec.put_enum(notification, 5);
        content._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_uploadFileOctet(CORBA_Request_1_0* ciRequest, FileTransferService_UploadResult& result) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_uploadFileOctet_raises, 2);
        result._get(ciCodec);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::uploadFileOctet(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileData& content, FileTransferService_UploadResult& result) {
    CiRequestHolder ciRequest(_send_uploadFileOctet(fileName, notification, content));
    _receive_uploadFileOctet(ciRequest.get(), result);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_getDTAFileList_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_getDTAFileList(Global_Enum6 selection) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getDTAFileList!d635d2e8127c0202e20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_enum(selection, 6);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_getDTAFileList(CORBA_Request_1_0* ciRequest, FileTransferService_DTAFileList*& files) {
    files = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_getDTAFileList_raises, 2);
        files = new FileTransferService_DTAFileList();
        files->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete files;
        files = nullptr;
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::getDTAFileList(Global_Enum6 selection, FileTransferService_DTAFileList*& files) {
    CiRequestHolder ciRequest(_send_getDTAFileList(selection));
    _receive_getDTAFileList(ciRequest.get(), files);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_initialFile_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_initialFile(const Global_Char13 fileName) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("initialFile!af6e123012f695dbc20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(fileName, 13);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_initialFile(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_initialFile_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::initialFile(const Global_Char13 fileName) {
    CiRequestHolder ciRequest(_send_initialFile(fileName));
    _receive_initialFile(ciRequest.get());
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_deleteFile_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_deleteFile(const Global_Char13 fileName) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("deleteFile!c2551f2712f695dbc20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(fileName, 13);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_deleteFile(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_deleteFile_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::deleteFile(const Global_Char13 fileName) {
    CiRequestHolder ciRequest(_send_deleteFile(fileName));
    _receive_deleteFile(ciRequest.get());
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_getFileDetails_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_getFileDetails(const FileTransferService_FileId& file, Global_Enum3 selection) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getFileDetails!45e2cc1012bd2c6aa70", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        file._put(ciCodec);
        ciCodec.put_enum(selection, 3);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_getFileDetails(CORBA_Request_1_0* ciRequest, PaymentHeader_PaymentList*& payments) {
    payments = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_getFileDetails_raises, 2);
        payments = new PaymentHeader_PaymentList();
        payments->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete payments;
        payments = nullptr;
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::getFileDetails(const FileTransferService_FileId& file, Global_Enum3 selection, PaymentHeader_PaymentList*& payments) {
    CiRequestHolder ciRequest(_send_getFileDetails(file, selection));
    _receive_getFileDetails(ciRequest.get(), payments);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_getBESRFileList_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_getBESRFileList(const FileTransferService_BESRFileSelection& selection) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getBESRFileList!f0e1fdbc12027b042b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        selection._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_getBESRFileList(CORBA_Request_1_0* ciRequest, FileTransferService_BESRFileList*& files) {
    files = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_getBESRFileList_raises, 2);
        files = new FileTransferService_BESRFileList();
        files->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete files;
        files = nullptr;
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::getBESRFileList(const FileTransferService_BESRFileSelection& selection, FileTransferService_BESRFileList*& files) {
    CiRequestHolder ciRequest(_send_getBESRFileList(selection));
    _receive_getBESRFileList(ciRequest.get(), files);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_downloadFile_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_downloadFile(const FileTransferService_BESRFileKey& key) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("downloadFile!c9d9ed021222104f340", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_downloadFile(CORBA_Request_1_0* ciRequest, FileTransferService_FileText*& content) {
    content = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_downloadFile_raises, 2);
        content = new FileTransferService_FileText();
        content->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete content;
        content = nullptr;
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::downloadFile(const FileTransferService_BESRFileKey& key, FileTransferService_FileText*& content) {
    CiRequestHolder ciRequest(_send_downloadFile(key));
    _receive_downloadFile(ciRequest.get(), content);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_enterDTABankPaymentOrder_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_enterDTABankPaymentOrder(const FileTransferService_DTAOrder& order) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("enterDTABankPaymentOrder!0a716b4b1299b062b30", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        order._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_enterDTABankPaymentOrder(CORBA_Request_1_0* ciRequest, FileTransferService_DTAOrder& order) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_enterDTABankPaymentOrder_raises, 2);
        order._get(ciCodec);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::enterDTABankPaymentOrder(FileTransferService_DTAOrder& order) {
    CiRequestHolder ciRequest(_send_enterDTABankPaymentOrder(order));
    _receive_enterDTABankPaymentOrder(ciRequest.get(), order);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_getDTABankPaymentOrder_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_getDTABankPaymentOrder(std::int32_t next) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getDTABankPaymentOrder!3f3916a7121329b02b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_boolean(&next, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int16_t FileTransferService_FileTransferService_async::_receive_getDTABankPaymentOrder(CORBA_Request_1_0* ciRequest, FileTransferService_DTAOrder*& order) {
    order = nullptr;
    std::int16_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_getDTABankPaymentOrder_raises, 2);
        ciCodec.get_short(&ciResult, 1);
        order = new FileTransferService_DTAOrder();
        order->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete order;
        order = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int16_t FileTransferService_FileTransferService_async::getDTABankPaymentOrder(std::int32_t next, FileTransferService_DTAOrder*& order) {
    CiRequestHolder ciRequest(_send_getDTABankPaymentOrder(next));
    return _receive_getDTABankPaymentOrder(ciRequest.get(), order);
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_initialDTABankPaymentOrder_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_initialDTABankPaymentOrder() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("initialDTABankPaymentOrder!2bd21ce112a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_initialDTABankPaymentOrder(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_initialDTABankPaymentOrder_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::initialDTABankPaymentOrder() {
    CiRequestHolder ciRequest(_send_initialDTABankPaymentOrder());
    _receive_initialDTABankPaymentOrder(ciRequest.get());
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_deleteDTABankPaymentOrder_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_deleteDTABankPaymentOrder() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("deleteDTABankPaymentOrder!e43b735312a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_deleteDTABankPaymentOrder(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_deleteDTABankPaymentOrder_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::deleteDTABankPaymentOrder() {
    CiRequestHolder ciRequest(_send_deleteDTABankPaymentOrder());
    _receive_deleteDTABankPaymentOrder(ciRequest.get());
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_submitDTABankPaymentOrder_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_submitDTABankPaymentOrder() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("submitDTABankPaymentOrder!e57c327712a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_submitDTABankPaymentOrder(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_submitDTABankPaymentOrder_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::submitDTABankPaymentOrder() {
    CiRequestHolder ciRequest(_send_submitDTABankPaymentOrder());
    _receive_submitDTABankPaymentOrder(ciRequest.get());
}

static const CiUserExceptionType* const FileTransferService_FileTransferService_getWIZAL_raises[] = {
    &FileTransferService_FileTransferServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FileTransferService_FileTransferService_async::_send_getWIZAL() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getWIZAL!7b35833a12aa9d59f10", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FileTransferService_FileTransferService_async::_receive_getWIZAL(CORBA_Request_1_0* ciRequest, FileTransferService_FileData*& data) {
    data = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FileTransferService_FileTransferService_getWIZAL_raises, 2);
        data = new FileTransferService_FileData();
        data->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete data;
        data = nullptr;
        ci_raise_reply_failure();
    }
}

void FileTransferService_FileTransferService_async::getWIZAL(FileTransferService_FileData*& data) {
    CiRequestHolder ciRequest(_send_getWIZAL());
    _receive_getWIZAL(ciRequest.get(), data);
}

Quotes2Module_Quotes2Module* (*Quotes2Module_Quotes2Module::_narrow_hook)(CORBA_Object_1_0*) = &Quotes2Module_Quotes2Module_async::_make_proxy;

Quotes2Module_Quotes2Module* Quotes2Module_Quotes2Module::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

Quotes2Module_Quotes2Module* Quotes2Module_Quotes2Module::_duplicate(Quotes2Module_Quotes2Module* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void Quotes2Module_Quotes2Module::_release(Quotes2Module_Quotes2Module* reference) {
    delete reference;
}

Quotes2Module_Quotes2Module* Quotes2Module_Quotes2Module_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) Quotes2Module_Quotes2Module_async(*reference);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesCurrencyList_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesCurrencyList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesCurrencyList!11683b91120218b23c0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesCurrencyList(CORBA_Request_1_0* ciRequest, Quotes2Module_CodeTextList*& currencies) {
    currencies = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesCurrencyList_raises, 1);
        currencies = new Quotes2Module_CodeTextList();
        currencies->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete currencies;
        currencies = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesCurrencyList(Quotes2Module_CodeTextList*& currencies) {
    CiRequestHolder ciRequest(_send_getQuotesCurrencyList());
    _receive_getQuotesCurrencyList(ciRequest.get(), currencies);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesTradingPlaceList_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesTradingPlaceList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesTradingPlaceList!69dd9ce61214bf77440", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesTradingPlaceList(CORBA_Request_1_0* ciRequest, Quotes2Module_TradingPlaceList*& places) {
    places = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesTradingPlaceList_raises, 1);
        places = new Quotes2Module_TradingPlaceList();
        places->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete places;
        places = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesTradingPlaceList(Quotes2Module_TradingPlaceList*& places) {
    CiRequestHolder ciRequest(_send_getQuotesTradingPlaceList());
    _receive_getQuotesTradingPlaceList(ciRequest.get(), places);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesSecurityInfo_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesSecurityInfo(const Quotes2Module_SecuritySearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesSecurityInfo!6d74386f123b4bf4bf0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        criteria._put(ciCodec);
        window._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesSecurityInfo(CORBA_Request_1_0* ciRequest, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    securities = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesSecurityInfo_raises, 1);
        securities = new Quotes2Module_SecurityInfoList();
        securities->_get(ciCodec);
        info._get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete securities;
        securities = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesSecurityInfo(const Quotes2Module_SecuritySearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    CiRequestHolder ciRequest(_send_getQuotesSecurityInfo(criteria, window));
    _receive_getQuotesSecurityInfo(ciRequest.get(), securities, info);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesXRBFundsList_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesXRBFundsList(const Quotes2Module_FundsSearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesXRBFundsList!713cbb9812f024eec40", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        criteria._put(ciCodec);
        window._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesXRBFundsList(CORBA_Request_1_0* ciRequest, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    securities = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesXRBFundsList_raises, 1);
        securities = new Quotes2Module_SecurityInfoList();
        securities->_get(ciCodec);
        info._get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete securities;
        securities = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesXRBFundsList(const Quotes2Module_FundsSearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    CiRequestHolder ciRequest(_send_getQuotesXRBFundsList(criteria, window));
    _receive_getQuotesXRBFundsList(ciRequest.get(), securities, info);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesUserInfo_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesUserInfo(const char* user) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesUserInfo!38b41da912627434e00", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(user, 256);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesUserInfo(CORBA_Request_1_0* ciRequest, Quotes2Module_StringList*& lines) {
    lines = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesUserInfo_raises, 1);
        lines = new Quotes2Module_StringList();
        lines->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete lines;
        lines = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesUserInfo(const char* user, Quotes2Module_StringList*& lines) {
    CiRequestHolder ciRequest(_send_getQuotesUserInfo(user));
    _receive_getQuotesUserInfo(ciRequest.get(), lines);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesPersonalList_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesPersonalList(const Quotes2Module_PersonalListKey& key, const Quotes2Module_ResultSetCriteria& window) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesPersonalList!984bab7212fe3d30b40", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        window._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesPersonalList(CORBA_Request_1_0* ciRequest, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    securities = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesPersonalList_raises, 1);
        securities = new Quotes2Module_SecurityInfoList();
        securities->_get(ciCodec);
        info._get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete securities;
        securities = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesPersonalList(const Quotes2Module_PersonalListKey& key, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) {
    CiRequestHolder ciRequest(_send_getQuotesPersonalList(key, window));
    _receive_getQuotesPersonalList(ciRequest.get(), securities, info);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesChart_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesChart(const Quotes2Module_PersonalListKey& key) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesChart!2fad08c8120139e16e0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesChart(CORBA_Request_1_0* ciRequest, Quotes2Module_Chart*& chart) {
    chart = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesChart_raises, 1);
        chart = new Quotes2Module_Chart();
        chart->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete chart;
        chart = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesChart(const Quotes2Module_PersonalListKey& key, Quotes2Module_Chart*& chart) {
    CiRequestHolder ciRequest(_send_getQuotesChart(key));
    _receive_getQuotesChart(ciRequest.get(), chart);
}

static const CiUserExceptionType* const Quotes2Module_Quotes2Module_getQuotesPriceInfo_raises[] = {
    &Quotes2Module_Quotes2ServiceException::_type,
};

CORBA_Request_1_0* Quotes2Module_Quotes2Module_async::_send_getQuotesPriceInfo(const Quotes2Module_PriceInfoRequest& request) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getQuotesPriceInfo!6b9be22012c445ee880", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        request._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void Quotes2Module_Quotes2Module_async::_receive_getQuotesPriceInfo(CORBA_Request_1_0* ciRequest, Quotes2Module_PriceInfo*& price) {
    price = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, Quotes2Module_Quotes2Module_getQuotesPriceInfo_raises, 1);
        price = new Quotes2Module_PriceInfo();
        price->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete price;
        price = nullptr;
        ci_raise_reply_failure();
    }
}

void Quotes2Module_Quotes2Module_async::getQuotesPriceInfo(const Quotes2Module_PriceInfoRequest& request, Quotes2Module_PriceInfo*& price) {
    CiRequestHolder ciRequest(_send_getQuotesPriceInfo(request));
    _receive_getQuotesPriceInfo(ciRequest.get(), price);
}

StockExchangeService_StockExchangeService* (*StockExchangeService_StockExchangeService::_narrow_hook)(CORBA_Object_1_0*) = &StockExchangeService_StockExchangeService_async::_make_proxy;

StockExchangeService_StockExchangeService* StockExchangeService_StockExchangeService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

StockExchangeService_StockExchangeService* StockExchangeService_StockExchangeService::_duplicate(StockExchangeService_StockExchangeService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void StockExchangeService_StockExchangeService::_release(StockExchangeService_StockExchangeService* reference) {
    delete reference;
}

StockExchangeService_StockExchangeService* StockExchangeService_StockExchangeService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) StockExchangeService_StockExchangeService_async(*reference);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_getOrderList_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_getOrderList(const StockExchangeService_OrderListCriteria& criteria) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getOrderList!6f8745201202c8dbcb0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        criteria._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_getOrderList(CORBA_Request_1_0* ciRequest, StockExchangeService_OrderList*& orders) {
    orders = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_getOrderList_raises, 2);
        orders = new StockExchangeService_OrderList();
        orders->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete orders;
        orders = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::getOrderList(const StockExchangeService_OrderListCriteria& criteria, StockExchangeService_OrderList*& orders) {
    CiRequestHolder ciRequest(_send_getOrderList(criteria));
    _receive_getOrderList(ciRequest.get(), orders);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_getOrderDetails_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_getOrderDetails(const StockExchangeService_OrderKey& key) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getOrderDetails!a0f1c56f12a6c65ec70", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_getOrderDetails(CORBA_Request_1_0* ciRequest, StockExchangeService_OrderDetailsResult*& details) {
    details = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_getOrderDetails_raises, 2);
        details = new StockExchangeService_OrderDetailsResult();
        details->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete details;
        details = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::getOrderDetails(const StockExchangeService_OrderKey& key, StockExchangeService_OrderDetailsResult*& details) {
    CiRequestHolder ciRequest(_send_getOrderDetails(key));
    _receive_getOrderDetails(ciRequest.get(), details);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_requestOrderCancellation_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_requestOrderCancellation(const StockExchangeService_OrderKey& key) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("requestOrderCancellation!10eb74e312b27b8ee20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        key._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_requestOrderCancellation(CORBA_Request_1_0* ciRequest, Global_Enum5& outcome) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_requestOrderCancellation_raises, 2);
        outcome = ciCodec.get_enum(5);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::requestOrderCancellation(const StockExchangeService_OrderKey& key, Global_Enum5& outcome) {
    CiRequestHolder ciRequest(_send_requestOrderCancellation(key));
    _receive_requestOrderCancellation(ciRequest.get(), outcome);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_getCancellationOptions_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_getCancellationOptions() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCancellationOptions!c461338e12700898000", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_getCancellationOptions(CORBA_Request_1_0* ciRequest, StockExchangeService_CountryCodeList*& countries, Global_StringList32*& list1, Global_StringList32*& list2) {
    countries = nullptr;
    list1 = nullptr;
    list2 = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_getCancellationOptions_raises, 2);
        countries = new StockExchangeService_CountryCodeList();
        countries->_get(ciCodec);
        list1 = new Global_StringList32();
        list1->_get(ciCodec);
        list2 = new Global_StringList32();
        list2->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete countries;
        countries = nullptr;
        delete list1;
        list1 = nullptr;
        delete list2;
        list2 = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::getCancellationOptions(StockExchangeService_CountryCodeList*& countries, Global_StringList32*& list1, Global_StringList32*& list2) {
    CiRequestHolder ciRequest(_send_getCancellationOptions());
    _receive_getCancellationOptions(ciRequest.get(), countries, list1, list2);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_setNewOrder_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_setNewOrder(const StockExchangeService_NewOrderRequest& request) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("setNewOrder!b05814421255f00dc80", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        request._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_setNewOrder(CORBA_Request_1_0* ciRequest, StockExchangeService_NewOrderOptions*& options) {
    options = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_setNewOrder_raises, 2);
        options = new StockExchangeService_NewOrderOptions();
        options->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete options;
        options = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::setNewOrder(const StockExchangeService_NewOrderRequest& request, StockExchangeService_NewOrderOptions*& options) {
    CiRequestHolder ciRequest(_send_setNewOrder(request));
    _receive_setNewOrder(ciRequest.get(), options);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_verifyOrder_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_verifyOrder(const StockExchangeService_OrderEntry& entry) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("verifyOrder!3876d0141265f934ea0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        entry._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_verifyOrder(CORBA_Request_1_0* ciRequest, StockExchangeService_OrderCosts*& costs) {
    costs = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_verifyOrder_raises, 2);
        costs = new StockExchangeService_OrderCosts();
        costs->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete costs;
        costs = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::verifyOrder(const StockExchangeService_OrderEntry& entry, StockExchangeService_OrderCosts*& costs) {
    CiRequestHolder ciRequest(_send_verifyOrder(entry));
    _receive_verifyOrder(ciRequest.get(), costs);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_submitOrder_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_submitOrder(Global_Enum5 mode) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("submitOrder!e592782c1277327a750", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_enum(mode, 5);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_submitOrder(CORBA_Request_1_0* ciRequest, StockExchangeService_SubmitResult*& result) {
    result = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_submitOrder_raises, 2);
        result = new StockExchangeService_SubmitResult();
        result->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete result;
        result = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::submitOrder(Global_Enum5 mode, StockExchangeService_SubmitResult*& result) {
    CiRequestHolder ciRequest(_send_submitOrder(mode));
    _receive_submitOrder(ciRequest.get(), result);
}

static const CiUserExceptionType* const StockExchangeService_StockExchangeService_setSubposition_raises[] = {
    &StockExchangeService_StockOrderException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_setSubposition(std::uint32_t subposition) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("setSubposition!34e77275129dc10f1c0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&subposition, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_setSubposition(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, StockExchangeService_StockExchangeService_setSubposition_raises, 2);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::setSubposition(std::uint32_t subposition) {
    CiRequestHolder ciRequest(_send_setSubposition(subposition));
    _receive_setSubposition(ciRequest.get());
}

CORBA_Request_1_0* StockExchangeService_StockExchangeService_async::_send_getCountryList() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getCountryList!5ae9126912eddd752e0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void StockExchangeService_StockExchangeService_async::_receive_getCountryList(CORBA_Request_1_0* ciRequest, StockExchangeService_CountryCodeList*& countries) {
    countries = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        countries = new StockExchangeService_CountryCodeList();
        countries->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete countries;
        countries = nullptr;
        ci_raise_reply_failure();
    }
}

void StockExchangeService_StockExchangeService_async::getCountryList(StockExchangeService_CountryCodeList*& countries) {
    CiRequestHolder ciRequest(_send_getCountryList());
    _receive_getCountryList(ciRequest.get(), countries);
}

FinancialInfoService_FinancialInfoService* (*FinancialInfoService_FinancialInfoService::_narrow_hook)(CORBA_Object_1_0*) = &FinancialInfoService_FinancialInfoService_async::_make_proxy;

FinancialInfoService_FinancialInfoService* FinancialInfoService_FinancialInfoService::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

FinancialInfoService_FinancialInfoService* FinancialInfoService_FinancialInfoService::_duplicate(FinancialInfoService_FinancialInfoService* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void FinancialInfoService_FinancialInfoService::_release(FinancialInfoService_FinancialInfoService* reference) {
    delete reference;
}

FinancialInfoService_FinancialInfoService* FinancialInfoService_FinancialInfoService_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) FinancialInfoService_FinancialInfoService_async(*reference);
}

static const CiUserExceptionType* const FinancialInfoService_FinancialInfoService_getEmissionCalendar_raises[] = {
    &FinancialInfoService_FinancialInfoServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FinancialInfoService_FinancialInfoService_async::_send_getEmissionCalendar(Global_Enum5 period) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getEmissionCalendar!302bde6f12dd849a820", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_enum(period, 5);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FinancialInfoService_FinancialInfoService_async::_receive_getEmissionCalendar(CORBA_Request_1_0* ciRequest, FinancialInfoService_EmissionList*& emissions) {
    emissions = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FinancialInfoService_FinancialInfoService_getEmissionCalendar_raises, 2);
        emissions = new FinancialInfoService_EmissionList();
        emissions->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete emissions;
        emissions = nullptr;
        ci_raise_reply_failure();
    }
}

void FinancialInfoService_FinancialInfoService_async::getEmissionCalendar(Global_Enum5 period, FinancialInfoService_EmissionList*& emissions) {
    CiRequestHolder ciRequest(_send_getEmissionCalendar(period));
    _receive_getEmissionCalendar(ciRequest.get(), emissions);
}

static const CiUserExceptionType* const FinancialInfoService_FinancialInfoService_getEmittedInstrumentDetails_raises[] = {
    &FinancialInfoService_FinancialInfoServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FinancialInfoService_FinancialInfoService_async::_send_getEmittedInstrumentDetails(const Global_Char10 securityNr) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getEmittedInstrumentDetails!37d2b69112e6e594270", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(securityNr, 10);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FinancialInfoService_FinancialInfoService_async::_receive_getEmittedInstrumentDetails(CORBA_Request_1_0* ciRequest, FinancialInfoService_InstrumentDetails*& details) {
    details = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FinancialInfoService_FinancialInfoService_getEmittedInstrumentDetails_raises, 2);
        details = new FinancialInfoService_InstrumentDetails();
        details->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete details;
        details = nullptr;
        ci_raise_reply_failure();
    }
}

void FinancialInfoService_FinancialInfoService_async::getEmittedInstrumentDetails(const Global_Char10 securityNr, FinancialInfoService_InstrumentDetails*& details) {
    CiRequestHolder ciRequest(_send_getEmittedInstrumentDetails(securityNr));
    _receive_getEmittedInstrumentDetails(ciRequest.get(), details);
}

static const CiUserExceptionType* const FinancialInfoService_FinancialInfoService_getEmissionDetails_raises[] = {
    &FinancialInfoService_FinancialInfoServiceException::_type,
    &Global_TechnicalException::_type,
};

CORBA_Request_1_0* FinancialInfoService_FinancialInfoService_async::_send_getEmissionDetails(const Global_Char10 securityNr) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("getEmissionDetails!3a19282112e3c600130", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_char(securityNr, 10);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void FinancialInfoService_FinancialInfoService_async::_receive_getEmissionDetails(CORBA_Request_1_0* ciRequest, FinancialInfoService_EmissionDetails*& details) {
    details = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, FinancialInfoService_FinancialInfoService_getEmissionDetails_raises, 2);
        details = new FinancialInfoService_EmissionDetails();
        details->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete details;
        details = nullptr;
        ci_raise_reply_failure();
    }
}

void FinancialInfoService_FinancialInfoService_async::getEmissionDetails(const Global_Char10 securityNr, FinancialInfoService_EmissionDetails*& details) {
    CiRequestHolder ciRequest(_send_getEmissionDetails(securityNr));
    _receive_getEmissionDetails(ciRequest.get(), details);
}

SaragonService_SaragonService_0_0* (*SaragonService_SaragonService_0_0::_narrow_hook)(CORBA_Object_1_0*) = &SaragonService_SaragonService_0_0_async::_make_proxy;

SaragonService_SaragonService_0_0* SaragonService_SaragonService_0_0::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

SaragonService_SaragonService_0_0* SaragonService_SaragonService_0_0::_duplicate(SaragonService_SaragonService_0_0* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void SaragonService_SaragonService_0_0::_release(SaragonService_SaragonService_0_0* reference) {
    delete reference;
}

SaragonService_SaragonService_0_0* SaragonService_SaragonService_0_0_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) SaragonService_SaragonService_0_0_async(*reference);
}

SrgFactory_SrgEntry* (*SrgFactory_SrgEntry::_narrow_hook)(CORBA_Object_1_0*) = &SrgFactory_SrgEntry_async::_make_proxy;

SrgFactory_SrgEntry* SrgFactory_SrgEntry::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

SrgFactory_SrgEntry* SrgFactory_SrgEntry::_duplicate(SrgFactory_SrgEntry* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void SrgFactory_SrgEntry::_release(SrgFactory_SrgEntry* reference) {
    delete reference;
}

SrgFactory_SrgEntry* SrgFactory_SrgEntry_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) SrgFactory_SrgEntry_async(*reference);
}

SrgFactory_SrgEntry_1_0* (*SrgFactory_SrgEntry_1_0::_narrow_hook)(CORBA_Object_1_0*) = &SrgFactory_SrgEntry_1_0_async::_make_proxy;

SrgFactory_SrgEntry_1_0* SrgFactory_SrgEntry_1_0::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

SrgFactory_SrgEntry_1_0* SrgFactory_SrgEntry_1_0::_duplicate(SrgFactory_SrgEntry_1_0* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void SrgFactory_SrgEntry_1_0::_release(SrgFactory_SrgEntry_1_0* reference) {
    delete reference;
}

SrgFactory_SrgEntry_1_0* SrgFactory_SrgEntry_1_0_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) SrgFactory_SrgEntry_1_0_async(*reference);
}

static const CiUserExceptionType* const SrgFactory_SrgEntry_1_0_login_raises[] = {
    &QELWEB_iorMapperException::_type,
};

CORBA_Request_1_0* SrgFactory_SrgEntry_1_0_async::_send_login(std::int16_t clientKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("login!5003b4c91299be590f0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_short(&clientKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

SaragonService_SaragonService_0_0* SrgFactory_SrgEntry_1_0_async::_receive_login(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) {
    info = nullptr;
    values = nullptr;
    SaragonService_SaragonService_0_0* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SrgFactory_SrgEntry_1_0_login_raises, 1);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = SaragonService_SaragonService_0_0::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
        info = new SessionService_ClientInfo();
        info->_get(ciCodec);
        values = new QELWEB_NameValueList();
        values->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        delete info;
        info = nullptr;
        delete values;
        values = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

SaragonService_SaragonService_0_0* SrgFactory_SrgEntry_1_0_async::login(std::int16_t clientKind, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) {
    CiRequestHolder ciRequest(_send_login(clientKind));
    return _receive_login(ciRequest.get(), info, values);
}

static const CiUserExceptionType* const SrgFactory_SrgEntry_1_0_javaLogin_raises[] = {
    &QELWEB_iorMapperException::_type,
};

CORBA_Request_1_0* SrgFactory_SrgEntry_1_0_async::_send_javaLogin() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("javaLogin!57d63a8112d114ad440", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* SrgFactory_SrgEntry_1_0_async::_receive_javaLogin(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) {
    info = nullptr;
    values = nullptr;
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SrgFactory_SrgEntry_1_0_javaLogin_raises, 1);
        ciResult = ciCodec.get_string(0);
        info = new SessionService_ClientInfo();
        info->_get(ciCodec);
        values = new QELWEB_NameValueList();
        values->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        delete info;
        info = nullptr;
        delete values;
        values = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* SrgFactory_SrgEntry_1_0_async::javaLogin(SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) {
    CiRequestHolder ciRequest(_send_javaLogin());
    return _receive_javaLogin(ciRequest.get(), info, values);
}

static const CiUserExceptionType* const SrgFactory_SrgEntry_1_0_phoneBankingLogin_raises[] = {
    &QELWEB_iorMapperException::_type,
};

CORBA_Request_1_0* SrgFactory_SrgEntry_1_0_async::_send_phoneBankingLogin() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("phoneBankingLogin!024f857b12fe3d1bd40", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* SrgFactory_SrgEntry_1_0_async::_receive_phoneBankingLogin(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo_1_1*& info, QELWEB_NameValueList*& values) {
    info = nullptr;
    values = nullptr;
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SrgFactory_SrgEntry_1_0_phoneBankingLogin_raises, 1);
        ciResult = ciCodec.get_string(0);
        info = new SessionService_ClientInfo_1_1();
        info->_get(ciCodec);
        values = new QELWEB_NameValueList();
        values->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        delete info;
        info = nullptr;
        delete values;
        values = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* SrgFactory_SrgEntry_1_0_async::phoneBankingLogin(SessionService_ClientInfo_1_1*& info, QELWEB_NameValueList*& values) {
    CiRequestHolder ciRequest(_send_phoneBankingLogin());
    return _receive_phoneBankingLogin(ciRequest.get(), info, values);
}

static const CiUserExceptionType* const SrgFactory_SrgEntry_1_0_login_1_2_raises[] = {
    &QELWEB_iorMapperException::_type,
};

CORBA_Request_1_0* SrgFactory_SrgEntry_1_0_async::_send_login_1_2(std::int16_t clientKind) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("login_1_2!bc597ef51248e4c81f0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_short(&clientKind, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* SrgFactory_SrgEntry_1_0_async::_receive_login_1_2(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) {
    info = nullptr;
    values = nullptr;
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SrgFactory_SrgEntry_1_0_login_1_2_raises, 1);
        ciResult = ciCodec.get_string(0);
        info = new SessionService_ClientInfo_1_2();
        info->_get(ciCodec);
        values = new QELWEB_NameValueList();
        values->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        delete info;
        info = nullptr;
        delete values;
        values = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* SrgFactory_SrgEntry_1_0_async::login_1_2(std::int16_t clientKind, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) {
    CiRequestHolder ciRequest(_send_login_1_2(clientKind));
    return _receive_login_1_2(ciRequest.get(), info, values);
}

static const CiUserExceptionType* const SrgFactory_SrgEntry_1_0_htmlLogin_1_2_raises[] = {
    &QELWEB_iorMapperException::_type,
};

CORBA_Request_1_0* SrgFactory_SrgEntry_1_0_async::_send_htmlLogin_1_2() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("htmlLogin_1_2!bc39f14112817a953c0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

SaragonService_SaragonService_0_0* SrgFactory_SrgEntry_1_0_async::_receive_htmlLogin_1_2(CORBA_Request_1_0* ciRequest, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) {
    info = nullptr;
    values = nullptr;
    SaragonService_SaragonService_0_0* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, SrgFactory_SrgEntry_1_0_htmlLogin_1_2_raises, 1);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = SaragonService_SaragonService_0_0::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
        info = new SessionService_ClientInfo_1_2();
        info->_get(ciCodec);
        values = new QELWEB_NameValueList();
        values->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        delete info;
        info = nullptr;
        delete values;
        values = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

SaragonService_SaragonService_0_0* SrgFactory_SrgEntry_1_0_async::htmlLogin_1_2(SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) {
    CiRequestHolder ciRequest(_send_htmlLogin_1_2());
    return _receive_htmlLogin_1_2(ciRequest.get(), info, values);
}

CosNaming_NamingContext* (*CosNaming_NamingContext::_narrow_hook)(CORBA_Object_1_0*) = &CosNaming_NamingContext_async::_make_proxy;

CosNaming_NamingContext* CosNaming_NamingContext::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CosNaming_NamingContext* CosNaming_NamingContext::_duplicate(CosNaming_NamingContext* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CosNaming_NamingContext::_release(CosNaming_NamingContext* reference) {
    delete reference;
}

CosNaming_NamingContext* CosNaming_NamingContext_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CosNaming_NamingContext_async(*reference);
}

static const CiUserExceptionType* const CosNaming_NamingContext_bind_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
    &CosNaming_NamingContext_AlreadyBound::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_bind(const CosNaming_Name& n, CORBA_Object_1_0* obj) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("bind!fa111cbe12c9569c180", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciCodec.put_object(obj);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_bind(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_bind_raises, 4);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::bind(const CosNaming_Name& n, CORBA_Object_1_0* obj) {
    CiRequestHolder ciRequest(_send_bind(n, obj));
    _receive_bind(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_rebind_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_rebind(const CosNaming_Name& n, CORBA_Object_1_0* obj) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("rebind!9a276eb512c9569c180", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciCodec.put_object(obj);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_rebind(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_rebind_raises, 3);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::rebind(const CosNaming_Name& n, CORBA_Object_1_0* obj) {
    CiRequestHolder ciRequest(_send_rebind(n, obj));
    _receive_rebind(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_bind_context_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
    &CosNaming_NamingContext_AlreadyBound::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_bind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("bind_context!07d8d09f123553b91a0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciCodec.put_object(nc);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_bind_context(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_bind_context_raises, 4);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::bind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) {
    CiRequestHolder ciRequest(_send_bind_context(n, nc));
    _receive_bind_context(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_rebind_context_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_rebind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("rebind_context!1e00b5bb123553b91a0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciCodec.put_object(nc);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_rebind_context(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_rebind_context_raises, 3);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::rebind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) {
    CiRequestHolder ciRequest(_send_rebind_context(n, nc));
    _receive_rebind_context(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_resolve_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_resolve(const CosNaming_Name& n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("resolve!4e67d1b8125047baa70", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CORBA_Object_1_0* CosNaming_NamingContext_async::_receive_resolve(CORBA_Request_1_0* ciRequest) {
    CORBA_Object_1_0* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_resolve_raises, 3);
        ciResult = ciCodec.get_object();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CORBA_Object_1_0* CosNaming_NamingContext_async::resolve(const CosNaming_Name& n) {
    CiRequestHolder ciRequest(_send_resolve(n));
    return _receive_resolve(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_unbind_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_unbind(const CosNaming_Name& n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("unbind!07d4ccdc12ff3128250", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_unbind(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_unbind_raises, 3);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::unbind(const CosNaming_Name& n) {
    CiRequestHolder ciRequest(_send_unbind(n));
    _receive_unbind(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_new_context() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("new_context!d5c8068812de0ed8700", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_NamingContext* CosNaming_NamingContext_async::_receive_new_context(CORBA_Request_1_0* ciRequest) {
    CosNaming_NamingContext* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = CosNaming_NamingContext::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_NamingContext* CosNaming_NamingContext_async::new_context() {
    CiRequestHolder ciRequest(_send_new_context());
    return _receive_new_context(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_bind_new_context_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_AlreadyBound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_bind_new_context(const CosNaming_Name& n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("bind_new_context!3bf0026112db82621c0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_NamingContext* CosNaming_NamingContext_async::_receive_bind_new_context(CORBA_Request_1_0* ciRequest) {
    CosNaming_NamingContext* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_bind_new_context_raises, 4);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = CosNaming_NamingContext::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_NamingContext* CosNaming_NamingContext_async::bind_new_context(const CosNaming_Name& n) {
    CiRequestHolder ciRequest(_send_bind_new_context(n));
    return _receive_bind_new_context(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContext_destroy_raises[] = {
    &CosNaming_NamingContext_NotEmpty::_type,
};

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_destroy() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("destroy!29c4cd6912a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_destroy(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContext_destroy_raises, 1);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::destroy() {
    CiRequestHolder ciRequest(_send_destroy());
    _receive_destroy(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_NamingContext_async::_send_list(std::uint32_t how_many) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("list!6db34841120ee15d7e0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&how_many, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_NamingContext_async::_receive_list(CORBA_Request_1_0* ciRequest, CosNaming_BindingList*& bl, CosNaming_BindingIterator*& bi) {
    bl = nullptr;
    bi = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        bl = new CosNaming_BindingList();
        bl->_get(ciCodec);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                bi = CosNaming_BindingIterator::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        delete bl;
        bl = nullptr;
        CORBA_release(bi);
        bi = nullptr;
        ci_raise_reply_failure();
    }
}

void CosNaming_NamingContext_async::list(std::uint32_t how_many, CosNaming_BindingList*& bl, CosNaming_BindingIterator*& bi) {
    CiRequestHolder ciRequest(_send_list(how_many));
    _receive_list(ciRequest.get(), bl, bi);
}

CosNaming_BindingIterator* (*CosNaming_BindingIterator::_narrow_hook)(CORBA_Object_1_0*) = &CosNaming_BindingIterator_async::_make_proxy;

CosNaming_BindingIterator* CosNaming_BindingIterator::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CosNaming_BindingIterator* CosNaming_BindingIterator::_duplicate(CosNaming_BindingIterator* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CosNaming_BindingIterator::_release(CosNaming_BindingIterator* reference) {
    delete reference;
}

CosNaming_BindingIterator* CosNaming_BindingIterator_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CosNaming_BindingIterator_async(*reference);
}

CORBA_Request_1_0* CosNaming_BindingIterator_async::_send_next_one() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("next_one!5de05c96128d3001910", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t CosNaming_BindingIterator_async::_receive_next_one(CORBA_Request_1_0* ciRequest, CosNaming_Binding*& b) {
    b = nullptr;
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        ciCodec.get_boolean(&ciResult, 1);
        b = new CosNaming_Binding();
        b->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete b;
        b = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t CosNaming_BindingIterator_async::next_one(CosNaming_Binding*& b) {
    CiRequestHolder ciRequest(_send_next_one());
    return _receive_next_one(ciRequest.get(), b);
}

CORBA_Request_1_0* CosNaming_BindingIterator_async::_send_next_n(std::uint32_t how_many) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("next_n!a43d34271254a01c8e0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&how_many, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t CosNaming_BindingIterator_async::_receive_next_n(CORBA_Request_1_0* ciRequest, CosNaming_BindingList*& bl) {
    bl = nullptr;
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        ciCodec.get_boolean(&ciResult, 1);
        bl = new CosNaming_BindingList();
        bl->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete bl;
        bl = nullptr;
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t CosNaming_BindingIterator_async::next_n(std::uint32_t how_many, CosNaming_BindingList*& bl) {
    CiRequestHolder ciRequest(_send_next_n(how_many));
    return _receive_next_n(ciRequest.get(), bl);
}

CORBA_Request_1_0* CosNaming_BindingIterator_async::_send_destroy() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("destroy!b337f75b12a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_BindingIterator_async::_receive_destroy(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_BindingIterator_async::destroy() {
    CiRequestHolder ciRequest(_send_destroy());
    _receive_destroy(ciRequest.get());
}

CosNaming_LNameComponent* (*CosNaming_LNameComponent::_narrow_hook)(CORBA_Object_1_0*) = &CosNaming_LNameComponent_async::_make_proxy;

CosNaming_LNameComponent* CosNaming_LNameComponent::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CosNaming_LNameComponent* CosNaming_LNameComponent::_duplicate(CosNaming_LNameComponent* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CosNaming_LNameComponent::_release(CosNaming_LNameComponent* reference) {
    delete reference;
}

CosNaming_LNameComponent* CosNaming_LNameComponent_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CosNaming_LNameComponent_async(*reference);
}

static const CiUserExceptionType* const CosNaming_LNameComponent_get_id_raises[] = {
    &CosNaming_LNameComponent_NotSet::_type,
};

CORBA_Request_1_0* CosNaming_LNameComponent_async::_send_get_id() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("get_id!b49294dd129f20bf910", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* CosNaming_LNameComponent_async::_receive_get_id(CORBA_Request_1_0* ciRequest) {
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LNameComponent_get_id_raises, 1);
        ciResult = ciCodec.get_string(0);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* CosNaming_LNameComponent_async::get_id() {
    CiRequestHolder ciRequest(_send_get_id());
    return _receive_get_id(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LNameComponent_async::_send_set_id(const char* i) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("set_id!59a1b942121bea383f0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(i, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_LNameComponent_async::_receive_set_id(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_LNameComponent_async::set_id(const char* i) {
    CiRequestHolder ciRequest(_send_set_id(i));
    _receive_set_id(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_LNameComponent_get_kind_raises[] = {
    &CosNaming_LNameComponent_NotSet::_type,
};

CORBA_Request_1_0* CosNaming_LNameComponent_async::_send_get_kind() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("get_kind!f0cfcbab129f20bf910", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* CosNaming_LNameComponent_async::_receive_get_kind(CORBA_Request_1_0* ciRequest) {
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LNameComponent_get_kind_raises, 1);
        ciResult = ciCodec.get_string(0);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* CosNaming_LNameComponent_async::get_kind() {
    CiRequestHolder ciRequest(_send_get_kind());
    return _receive_get_kind(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LNameComponent_async::_send_set_kind(const char* k) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("set_kind!fcfb4358121bea383f0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(k, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_LNameComponent_async::_receive_set_kind(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_LNameComponent_async::set_kind(const char* k) {
    CiRequestHolder ciRequest(_send_set_kind(k));
    _receive_set_kind(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LNameComponent_async::_send_destroy() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("destroy!7a70fc7712a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_LNameComponent_async::_receive_destroy(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_LNameComponent_async::destroy() {
    CiRequestHolder ciRequest(_send_destroy());
    _receive_destroy(ciRequest.get());
}

CosNaming_LName* (*CosNaming_LName::_narrow_hook)(CORBA_Object_1_0*) = &CosNaming_LName_async::_make_proxy;

CosNaming_LName* CosNaming_LName::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CosNaming_LName* CosNaming_LName::_duplicate(CosNaming_LName* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CosNaming_LName::_release(CosNaming_LName* reference) {
    delete reference;
}

CosNaming_LName* CosNaming_LName_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CosNaming_LName_async(*reference);
}

static const CiUserExceptionType* const CosNaming_LName_insert_component_raises[] = {
    &CosNaming_LName_NoComponent::_type,
    &CosNaming_LName_OverFlow::_type,
};

CORBA_Request_1_0* CosNaming_LName_async::_send_insert_component(std::uint32_t i, CosNaming_LNameComponent* n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("insert_component!e9982f3012c057f9ed0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&i, 1);
        ciCodec.put_object(n);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_LName* CosNaming_LName_async::_receive_insert_component(CORBA_Request_1_0* ciRequest) {
    CosNaming_LName* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LName_insert_component_raises, 2);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = CosNaming_LName::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_LName* CosNaming_LName_async::insert_component(std::uint32_t i, CosNaming_LNameComponent* n) {
    CiRequestHolder ciRequest(_send_insert_component(i, n));
    return _receive_insert_component(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_LName_get_component_raises[] = {
    &CosNaming_LName_NoComponent::_type,
};

CORBA_Request_1_0* CosNaming_LName_async::_send_get_component(std::uint32_t i) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("get_component!333f441f12cfa189c20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&i, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_LNameComponent* CosNaming_LName_async::_receive_get_component(CORBA_Request_1_0* ciRequest) {
    CosNaming_LNameComponent* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LName_get_component_raises, 1);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = CosNaming_LNameComponent::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_LNameComponent* CosNaming_LName_async::get_component(std::uint32_t i) {
    CiRequestHolder ciRequest(_send_get_component(i));
    return _receive_get_component(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_LName_delete_component_raises[] = {
    &CosNaming_LName_NoComponent::_type,
};

CORBA_Request_1_0* CosNaming_LName_async::_send_delete_component(std::uint32_t i) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("delete_component!cef0ca5912cfa189c20", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_ulong(&i, 1);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_LNameComponent* CosNaming_LName_async::_receive_delete_component(CORBA_Request_1_0* ciRequest) {
    CosNaming_LNameComponent* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LName_delete_component_raises, 1);
        {
            CORBA_Object_1_0* ciRead = ciCodec.get_object();
            try {
                ciResult = CosNaming_LNameComponent::_narrow(ciRead);
            } catch (const CORBA_Exception&) {
                CORBA_release(ciRead);
                throw;
            }
            CORBA_release(ciRead);
        }
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_LNameComponent* CosNaming_LName_async::delete_component(std::uint32_t i) {
    CiRequestHolder ciRequest(_send_delete_component(i));
    return _receive_delete_component(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LName_async::_send_num_components() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("num_components!e7c950ab12bbc1db0e0", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::uint32_t CosNaming_LName_async::_receive_num_components(CORBA_Request_1_0* ciRequest) {
    std::uint32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        ciCodec.get_ulong(&ciResult, 1);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::uint32_t CosNaming_LName_async::num_components() {
    CiRequestHolder ciRequest(_send_num_components());
    return _receive_num_components(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LName_async::_send_equal(CosNaming_LName* ln) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("equal!4413a64b12d0b3c8dc0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_object(ln);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t CosNaming_LName_async::_receive_equal(CORBA_Request_1_0* ciRequest) {
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        ciCodec.get_boolean(&ciResult, 1);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t CosNaming_LName_async::equal(CosNaming_LName* ln) {
    CiRequestHolder ciRequest(_send_equal(ln));
    return _receive_equal(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LName_async::_send_less_than(CosNaming_LName* ln) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("less_than!219971e412d0b3c8dc0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_object(ln);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

std::int32_t CosNaming_LName_async::_receive_less_than(CORBA_Request_1_0* ciRequest) {
    std::int32_t ciResult = 0;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
        ciCodec.get_boolean(&ciResult, 1);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
    return ciResult;
}

std::int32_t CosNaming_LName_async::less_than(CosNaming_LName* ln) {
    CiRequestHolder ciRequest(_send_less_than(ln));
    return _receive_less_than(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_LName_to_idl_form_raises[] = {
    &CosNaming_LName_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_LName_async::_send_to_idl_form() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("to_idl_form!80cb29bb126d1156500", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_Name* CosNaming_LName_async::_receive_to_idl_form(CORBA_Request_1_0* ciRequest) {
    CosNaming_Name* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_LName_to_idl_form_raises, 1);
        ciResult = new CosNaming_Name();
        ciResult->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete ciResult;
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_Name* CosNaming_LName_async::to_idl_form() {
    CiRequestHolder ciRequest(_send_to_idl_form());
    return _receive_to_idl_form(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LName_async::_send_from_idl_form(const CosNaming_Name& n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("from_idl_form!2d8411ee12ff3128250", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_LName_async::_receive_from_idl_form(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_LName_async::from_idl_form(const CosNaming_Name& n) {
    CiRequestHolder ciRequest(_send_from_idl_form(n));
    _receive_from_idl_form(ciRequest.get());
}

CORBA_Request_1_0* CosNaming_LName_async::_send_destroy() {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("destroy!7971760612a436d1100", 0));
    try {
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

void CosNaming_LName_async::_receive_destroy(CORBA_Request_1_0* ciRequest) {
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, nullptr, 0);
    } catch (const CORBA_Exception&) {
        ci_raise_reply_failure();
    }
}

void CosNaming_LName_async::destroy() {
    CiRequestHolder ciRequest(_send_destroy());
    _receive_destroy(ciRequest.get());
}

CosNaming_NamingContextExt* (*CosNaming_NamingContextExt::_narrow_hook)(CORBA_Object_1_0*) = &CosNaming_NamingContextExt_async::_make_proxy;

CosNaming_NamingContextExt* CosNaming_NamingContextExt::_narrow(CORBA_Object_1_0* reference) {
    return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;
}

CosNaming_NamingContextExt* CosNaming_NamingContextExt::_duplicate(CosNaming_NamingContextExt* reference) {
    return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;
}

void CosNaming_NamingContextExt::_release(CosNaming_NamingContextExt* reference) {
    delete reference;
}

CosNaming_NamingContextExt* CosNaming_NamingContextExt_async::_make_proxy(CORBA_Object_1_0* reference) {
    if (!reference)
        return nullptr;
    return new (std::nothrow) CosNaming_NamingContextExt_async(*reference);
}

static const CiUserExceptionType* const CosNaming_NamingContextExt_to_string_raises[] = {
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContextExt_async::_send_to_string(const CosNaming_Name& n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("to_string!c42b422712e697a6720", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        n._put(ciCodec);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* CosNaming_NamingContextExt_async::_receive_to_string(CORBA_Request_1_0* ciRequest) {
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContextExt_to_string_raises, 1);
        ciResult = ciCodec.get_string(0);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* CosNaming_NamingContextExt_async::to_string(const CosNaming_Name& n) {
    CiRequestHolder ciRequest(_send_to_string(n));
    return _receive_to_string(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContextExt_to_name_raises[] = {
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContextExt_async::_send_to_name(const char* sn) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("to_name!77ce79741227e8da140", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(sn, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CosNaming_Name* CosNaming_NamingContextExt_async::_receive_to_name(CORBA_Request_1_0* ciRequest) {
    CosNaming_Name* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContextExt_to_name_raises, 1);
        ciResult = new CosNaming_Name();
        ciResult->_get(ciCodec);
    } catch (const CORBA_Exception&) {
        delete ciResult;
        ci_raise_reply_failure();
    }
    return ciResult;
}

CosNaming_Name* CosNaming_NamingContextExt_async::to_name(const char* sn) {
    CiRequestHolder ciRequest(_send_to_name(sn));
    return _receive_to_name(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContextExt_to_url_raises[] = {
    &CosNaming_NamingContextExt_InvalidAddress::_type,
    &CosNaming_NamingContext_InvalidName::_type,
};

CORBA_Request_1_0* CosNaming_NamingContextExt_async::_send_to_url(const char* addr, const char* sn) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("to_url!284d79611283bc594b0", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(addr, 0);
        ciCodec.put_string(sn, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

char* CosNaming_NamingContextExt_async::_receive_to_url(CORBA_Request_1_0* ciRequest) {
    char* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContextExt_to_url_raises, 2);
        ciResult = ciCodec.get_string(0);
    } catch (const CORBA_Exception&) {
        CORBA_string_free(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

char* CosNaming_NamingContextExt_async::to_url(const char* addr, const char* sn) {
    CiRequestHolder ciRequest(_send_to_url(addr, sn));
    return _receive_to_url(ciRequest.get());
}

static const CiUserExceptionType* const CosNaming_NamingContextExt_resolve_str_raises[] = {
    &CosNaming_NamingContext_NotFound::_type,
    &CosNaming_NamingContext_CannotProceed::_type,
    &CosNaming_NamingContext_InvalidName::_type,
    &CosNaming_NamingContext_AlreadyBound::_type,
};

CORBA_Request_1_0* CosNaming_NamingContextExt_async::_send_resolve_str(const char* n) {
    CORBA_Request_1_0* ciRequest = ci_checked_request(_request("resolve_str!3ca25a25122322ace60", 0));
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        ciCodec.put_string(n, 0);
        ciRequest->invoke();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciRequest);
        throw;
    }
    return ciRequest;
}

CORBA_Object_1_0* CosNaming_NamingContextExt_async::_receive_resolve_str(CORBA_Request_1_0* ciRequest) {
    CORBA_Object_1_0* ciResult = nullptr;
    ciRequest->get_response();
    try {
        QEL_Codec& ciCodec = ciRequest->codec();
        if (ciRequest->_is_user_exception())
            ci_raise_user_exception(ciCodec, CosNaming_NamingContextExt_resolve_str_raises, 4);
        ciResult = ciCodec.get_object();
    } catch (const CORBA_Exception&) {
        CORBA_release(ciResult);
        ci_raise_reply_failure();
    }
    return ciResult;
}

CORBA_Object_1_0* CosNaming_NamingContextExt_async::resolve_str(const char* n) {
    CiRequestHolder ciRequest(_send_resolve_str(n));
    return _receive_resolve_str(ciRequest.get());
}
