// Stand-in for the MIDP layer: position, movement and painting.
package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;

/** A visual element with a position. */
public abstract class Layer {
    private int x;
    private int y;

    public final int getX() { return x; }
    public final int getY() { return y; }
    public void setPosition(int x, int y) { this.x = x; this.y = y; }
    public void move(int dx, int dy) { x += dx; y += dy; }
    public abstract void paint(Graphics g);
}
