/*
 * Loads each of the program's built-in pictures from the Qt resource system by its resource path.
 */
#include "pictures.h"

QPixmap backgroundPicture()
{
    return QPixmap(QStringLiteral(":/background.png"));
}

QPixmap menuPicture()
{
    return QPixmap(QStringLiteral(":/menu.png"));
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/velmarin.png"));
}
