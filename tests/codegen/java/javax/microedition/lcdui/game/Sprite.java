// Stand-in for the MIDP sprite, as the hero's layers.
package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/** A layer showing one frame of an image. */
public class Sprite extends Layer {
    public Sprite(Image image) {}

    public void paint(Graphics g) {}
}
