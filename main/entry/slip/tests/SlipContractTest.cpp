#include "AppError.h"
#include "ComRuntime.h"
#include "PayEntryControl.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "SlipValidationError.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The smallest slip: an amount and a name, checked in that order.
class StandInSlip : public PayEntryControl {
public:
    explicit StandInSlip(QWidget* parent) : PayEntryControl(parent) {
        auto* layout = new QVBoxLayout(this);
        amount = new QLineEdit(this);
        name = new QLineEdit(this);
        layout->addWidget(amount);
        layout->addWidget(name);
    }
    void Execute(std::shared_ptr<JetRecordset>&, int16_t&, std::shared_ptr<JetRecordset>&,
                 bool&) override {}
    void RefreshControl(bool&) override {}
    void Clear() override {}
    void LoadPayment(std::shared_ptr<JetRecordset>&) override {}
    // Offers one path for each outcome of RunSlipValidation: two numbers found in the table, one
    // number missing from it, an exception that is no AppError, and a clean pass.
    bool ValidatePayment() override {
        using namespace SlipValidationError;
        return RunSlipValidation(
            [this] {
                if (amount->text().isEmpty())
                    RaiseSlipValidationError(AmountMissing);
                if (name->text().isEmpty())
                    RaiseSlipValidationError(Name);
                // SwiftCode is left out of the table below on purpose of the test: the number
                // finds no entry, so the box must be empty and the focus must stay.
                if (name->text() == QStringLiteral("unmapped"))
                    RaiseSlipValidationError(SwiftCode);
                // A standard exception carries no number at all and takes the last catch clause of
                // RunSlipValidation.
                if (name->text() == QStringLiteral("broken"))
                    throw std::runtime_error("lookup failed");
            },
            {{AmountMissing, 1519, amount}, {Name, 1380, name}});
    }
    bool SavePayment(std::shared_ptr<JetRecordset>&) override { return true; }

    QLineEdit* amount = nullptr;
    QLineEdit* name = nullptr;
};

const QString StandInProgId = QStringLiteral("QuilloraTest.ctlStandIn");

class SlipContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        SlipControls::RegisterSlipControl(StandInProgId,
                                          [](QWidget* parent) { return new StandInSlip(parent); });
    }
    void TearDown() override { SlipControls::UnregisterSlipControl(StandInProgId); }
    TempHome home;
};

TEST_F(SlipContractTest, CreatesRegisteredSlipAsNamedChild) {
    QWidget dialog;
    PayEntryControl* control = SlipControls::CreateSlipControl(StandInProgId, &dialog);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &dialog);
    EXPECT_EQ(control->objectName(), QStringLiteral("ctlPayEntry"));
    EXPECT_NE(dynamic_cast<StandInSlip*>(control), nullptr);
    // ProgIDs are compared without regard to letter case.
    PayEntryControl* again = SlipControls::CreateSlipControl(StandInProgId.toUpper(), &dialog);
    // Each call runs the factory anew, so the second control is a different object under the same
    // dialog.
    EXPECT_NE(again, control);
}

TEST_F(SlipContractTest, CreationFailuresRaiseTheirNumbers) {
    QWidget dialog;
    // The first ProgID has no factory and fails inside ComRuntime with 429; the second creates a
    // plain QWidget, which fails the cast to PayEntryControl and gives 13.
    const struct {
        QString progId;
        long number;
    } cases[] = {
        {QStringLiteral("Quillora.ctlNowhere"), 429},
        {QStringLiteral("QuilloraTest.plainWidget"), 13},
    };
    ComRuntime::registerFactory(QStringLiteral("QuilloraTest.plainWidget"),
                                [](QWidget* parent) { return new QWidget(parent); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId.toStdString());
        try {
            SlipControls::CreateSlipControl(c.progId, &dialog);
            // Reached only if the call returns; without it a missing error would let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, c.number);
        }
    }
    // The object that was not a slip is gone, not left in the dialog.
    EXPECT_TRUE(dialog.findChildren<QWidget*>().isEmpty());
    ComRuntime::unregisterFactory(QStringLiteral("QuilloraTest.plainWidget"));
}

TEST_F(SlipContractTest, ValidationReportsOnlyTheFirstBadField) {
    QWidget dialog;
    // The static_cast holds because the factory registered in SetUp creates exactly this type.
    auto* slip = static_cast<StandInSlip*>(SlipControls::CreateSlipControl(StandInProgId, &dialog));
    dialog.show();
    const QString title = modResourceString::GetResText(1519);
    const struct {
        QString amount;
        QString name;
        bool result;
        // An empty prompt differs from "-": it expects a box to appear, but with no text in it.
        QString prompt; // "-": no message
        QLineEdit* focus;
    } cases[] = {
        {"12.50", "Muster", true, "-", nullptr},
        {"", "", false, modResourceString::GetResText(1519), slip->amount},
        {"12.50", "", false, modResourceString::GetResText(1380), slip->name},
        {"12.50", "unmapped", false, "", nullptr},
        {"12.50", "broken", false, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.amount + "/" + c.name).toStdString());
        slip->amount->setText(c.amount);
        slip->name->setText(c.name);
        dialog.setFocusPolicy(Qt::StrongFocus);
        // Each case starts with the focus on the dialog itself. A case that must move no focus can
        // then be told from one that does, and the box focused by the case before cannot pass for
        // this one's.
        dialog.setFocus();
        // Created anew in each round, so the count covers the messages of this case alone.
        ScopedMessageAnswers answers;
        EXPECT_EQ(slip->ValidatePayment(), c.result);
        if (c.prompt == "-") {
            EXPECT_EQ(answers.count(), 0);
            continue;
        }
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, title);
        EXPECT_EQ(answers.last().prompt, c.prompt);
        // The style is masked with 0x70 so that only the bits that hold vbInformation (64) and its
        // neighbours 16 and 32 are compared, not the button choice.
        EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbInformation));
        // The window need not be active: the field it would focus is what counts.
        if (c.focus)
            EXPECT_EQ(dialog.focusWidget(), c.focus);
        else
            EXPECT_EQ(dialog.focusWidget(), &dialog);
    }
}

TEST(SlipKinds, TagsAndStoredTypesLeadToTheirControls) {
    const struct {
        int payType;
        QString tag; // "" none
        QString progId;
    } cases[] = {
        {1, "ES", SlipControls::ProgIdPaybillRed},
        {6, "ES", SlipControls::ProgIdPaybillRed},
        {2, "ESR", SlipControls::ProgIdPaybillBlue},
        {3, "ZA", SlipControls::ProgIdZA},
        {4, "AUS", SlipControls::ProgIdAUS},
        {5, "BAC", SlipControls::ProgIdBAC},
        {7, "BANK", SlipControls::ProgIdBANK},
        {8, "IPI", SlipControls::ProgIdIPI},
        {0, "", ""},
        {9, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payType);
        const auto kind = SlipControls::KindOfPayType(c.payType);
        // An empty tag in the table stands for a type that must find no kind.
        ASSERT_EQ(kind.has_value(), !c.tag.isEmpty());
        if (!kind)
            continue;
        EXPECT_EQ(kind->Tag, c.tag);
        EXPECT_EQ(kind->ProgId, c.progId);
        // Leads the tag back to the type, in lower case to show that case is ignored. The
        // comparison is with the type of the kind found, not with c.payType: for stored type 1 the
        // kind is "ES", whose own type is 6.
        EXPECT_EQ(SlipControls::KindOfTag(c.tag.toLower())->PayType, kind->PayType);
    }
    EXPECT_FALSE(SlipControls::KindOfTag("GREEN").has_value());
}

} // namespace
