// `clsMW`: hooks the event handling of widgets of this program (an event filter per widget
// takes the place of a subclassed window procedure) and, through `InitMouseWheel`, turns each
// wheel notch into exactly one scroll line for data grids, scroll bars and item grids.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QWheelEvent;
class QWidget;

namespace mw
{

// Which messages a hooked widget hands to the callback: none (count 0), all (count -1), or
// up to 32 message numbers where 0 marks a slot freed by a removal.
class MessageTable
{
  public:
    static constexpr int kAllMessages = -1;
    static constexpr int kEntries = 32;

    // Adds a message (-1: every message). Returns the error text when the table is full.
    QString add(int message);
    // Removes a message (-1: every message). Returns the error text when it is not there.
    QString remove(int message);
    bool holds(int message) const;

    int count() const { return count_; }
    const QList<int>& entries() const { return entries_; }

  private:
    int count_ = 0;
    QList<int> entries_ = QList<int>(kEntries, 0);
};

} // namespace mw

class clsMW : public QObject
{
    Q_OBJECT
  public:
    explicit clsMW(QObject* parent = nullptr);
    ~clsMW() override;

    // Hooks the widget for the wheel. False, with the error reported, when the widget is no
    // widget, belongs to another thread or is hooked already.
    bool InitMouseWheel(QWidget* lhWnd);

    // The widget's class as the wheel handling knows it: a widget's own "windowClass"
    // property when set (a data grid declares "DataGridWndClass"), else "ThunderVScrollBar" or
    // "ThunderHScrollBar" for scroll bars, "MSFlexGridWndClass" for item grids, else the
    // toolkit's class name.
    static QString ObtenerClaseVentana(const QWidget* widget);

    // The callback of a hooked widget, for the event types (message numbers) of its tables:
    // `before` is true ahead of the widget's own handling, false after it; setting `handled`
    // before keeps the event from the widget and from the after call; `result` is the widget's
    // own handling's answer (the callback may change it); `userData` is the record's.
    using Callback = std::function<void(bool before, bool& handled, bool& result, QWidget* widget,
                                        QEvent* event, qint32& userData)>;
    // When a message is handed to the callback: before the widget's own handling, after it, or
    // both.
    enum When { kBefore = 1, kAfter = 2, kBoth = 3 };

    // Hooking in general. Without a callback the object's own wheel handling is the callback.
    bool ssc_Subclass(QWidget* lhWnd, qint32 lParamUser = 0, Callback callback = {});
    void ssc_Release(QWidget* lhWnd);
    void ssc_ReleaseAll();
    void ssc_AddMessages(QWidget* lhWnd, int uMsg, int when = kBefore);
    void ssc_RemoveMessages(QWidget* lhWnd, int uMsg, int when = kBefore);
    qint32 ssc_GetUserData(QWidget* lhWnd);
    void ssc_SetUserData(QWidget* lhWnd, qint32 lNewValue);
    // Hands the event to the widget's own handling, past the hooks, and gives its answer; false
    // when the widget is not hooked.
    bool ssc_CallOriginalProc(QWidget* lhWnd, QEvent* event);

    // The tables of a hooked widget (nullptr when the widget is not hooked).
    const mw::MessageTable* messageTable(const QWidget* lhWnd, int when = kBefore) const;

    // Callback entries: a plain callable that calls the owner's method with the given number of
    // parameters and gives its result. One entry per ordinal: asking again for an ordinal gives
    // the same entry, whatever is asked now.
    using Method = std::function<qint32(const QList<qint32>& params)>;
    class CallbackEntry
    {
      public:
        // Calls the method with exactly the entry's number of parameters (missing ones 0, extra
        // ones left out); 0 when the method is gone.
        qint32 operator()(const QList<qint32>& params) const;
        int parameterCount() const { return parameters_; }
        int ordinal() const { return ordinal_; }

      private:
        friend class clsMW;
        Method method_;
        int parameters_ = 0;
        int ordinal_ = 0;
    };
    // The entry of `ordinal`; nullptr, with the error reported, for a negative parameter count or
    // no method.
    const CallbackEntry* scb_SetCallbackAddr(int nParams, int nOrdinal, Method method);
    void scb_Release(int nOrdinal);
    void scb_ReleaseAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Record {
        QPointer<QWidget> widget;
        mw::MessageTable before;
        mw::MessageTable after;
        Callback callback;
        qint32 userData = 0;
        int wheelRemainder = 0; // eighths of a degree not yet turned into a line
    };

    static QString key(const QWidget* widget);
    // The widget's record; reports and gives nullptr when it is not hooked.
    Record* zMap_VFunction(const QWidget* widget);
    void enTablas(QWidget* lhWnd, int when, const QString& routine,
                  const std::function<QString(mw::MessageTable&)>& operacion);
    void watch(QWidget* widget, bool on);
    void forget(QWidget* widget);
    void zReportError(const QString& routine, const QString& message) const;

    // The callback of every hooked widget: before is true ahead of the widget's own handling.
    // Setting handled keeps the event from the widget.
    void MouseWheelProc(bool before, bool& handled, Record& rec, QWidget* lng_hWnd, QEvent* event);

    // A map keeps each record in place while others come and go during a callback.
    std::map<QString, Record> records_;
    std::map<int, std::unique_ptr<CallbackEntry>> callbacks_;
    // The object whose event is being handed to its own handling (the hook lets it pass).
    QObject* delivering_ = nullptr;
    // Objects that deliver events on a hooked widget's behalf (an item grid's viewport and
    // scroll bars) mapped to that widget.
    QHash<QObject*, QWidget*> watched_;
};
