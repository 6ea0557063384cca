#include "widgets/sale/dropdown_focus_manager.h"

#include "widgets/form/focus_node.h"

void InputFocusManager::updateFocusNodes(int count) {
    _updateFocusNodeList(productCodeFocusNodes, count);
    _updateFocusNodeList(productNameFocusNodes, count, true);
    _updateFocusNodeList(quantityNumFocusNodes, count);
}

void InputFocusManager::dispose() {
    for (QList<FocusNode*>* list : {&productCodeFocusNodes, &productNameFocusNodes, &quantityNumFocusNodes}) {
        for (FocusNode* node : *list) _release(node);
        list->clear();
    }
}

void InputFocusManager::_updateFocusNodeList(QList<FocusNode*>& list, int count, bool skipTraversal) {
    count = std::max(0, count);
    while (list.size() > count) _release(list.takeLast());
    while (list.size() < count) {
        auto* node = new FocusNode;
        node->setSkipTraversal(skipTraversal);
        list.append(node);
    }
}

void InputFocusManager::_release(FocusNode* node) {
    if (!node) return;
    if (QWidget* widget = node->widget()) node->detach(widget);
    // An editor bound to the node may itself be waiting for its deferred deletion, and it leaves
    // the node on its way out: the node goes after it.
    node->deleteLater();
}
