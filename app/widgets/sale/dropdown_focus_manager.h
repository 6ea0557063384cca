#pragma once
// The focus nodes of the invoice item rows, one per row in each of three lists: the code picker,
// the name picker (whose nodes traversal skips) and the count field. Index = row number. The
// section keeps the lists as long as the rows: a node stands for its field whether or not the
// field's editor exists at the moment, so "focus the count of row 3" can be asked at any time.
#include <QList>

class FocusNode;

class InputFocusManager {
public:
    InputFocusManager() = default;
    ~InputFocusManager() { dispose(); }
    InputFocusManager(const InputFocusManager&) = delete;
    InputFocusManager& operator=(const InputFocusManager&) = delete;

    QList<FocusNode*> productCodeFocusNodes;
    QList<FocusNode*> productNameFocusNodes;
    QList<FocusNode*> quantityNumFocusNodes;

    // Makes each list hold exactly count nodes: the code list, then the name list (skipping
    // traversal), then the count list.
    void updateFocusNodes(int count);
    // Detaches and releases every node of the three lists and empties them.
    void dispose();

private:
    // Equal length: nothing. Longer: the nodes from count on are detached and released. Shorter:
    // new nodes are appended.
    static void _updateFocusNodeList(QList<FocusNode*>& list, int count, bool skipTraversal = false);
    static void _release(FocusNode* node);
};
